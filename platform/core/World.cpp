#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Engine {

World::World() = default;

// Every component still gets OnDisable and OnDestroy, so singletons clear their instances
// and nothing outlives the world pointing into it; the systems stay up until that is done.
World::~World() {
  ClearScene();
  for (auto& s : routines_)
    if (s->root) s->root.destroy();
  routines_.clear();
  systems_.clear();
}

// --- Frames -------------------------------------------------------------------------

void World::Frame(float realDelta) {
  inFrame_ = true;
  ++frameCount_;
  unscaledDeltaTime_ = realDelta;
  deltaTime_ = realDelta * timeScale_;
  unscaledTime_ += realDelta;

  EachSystem([&](System& s) { s.OnInput(); });
  EachSystem([&](System& s) { s.OnPointerEvents(); });

  // Physics runs on game time in fixed steps: fewer in slow motion, none while frozen.
  physicsAccumulator_ += deltaTime_;
  physicsStepsLastFrame_ = 0;
  while (physicsAccumulator_ + 1e-7 >= kFixedDeltaTime && physicsStepsLastFrame_ < kMaxPhysicsStepsPerFrame) {
    physicsAccumulator_ -= kFixedDeltaTime;
    ++physicsStepsLastFrame_;
    RunFixedUpdates();
    EachSystem([&](System& s) { s.OnPhysicsStep(kFixedDeltaTime); });
  }
  if (physicsStepsLastFrame_ == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0.0;

  // Game time moves after the physics steps so that waits see the frame's whole delta.
  time_ += deltaTime_;

  RunStarts();
  RunUpdates();
  for (size_t i = 0, n = subscriptions_.size(); i < n && i < subscriptions_.size(); ++i) {
    if (subscriptions_[i].fn) subscriptions_[i].fn();
  }
  RunInvokes();
  RunRoutines();
  EachSystem([&](System& s) { s.OnTweens(deltaTime_, unscaledDeltaTime_); });
  RunDestruction();
  Compact();
  inFrame_ = false;

  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadScene(name);
  }
  EachSystem([&](System& s) { s.OnDraw(); });
}

void World::RunFrames(int count, float realDelta) {
  for (int i = 0; i < count; ++i) Frame(realDelta);
}

void World::RunFor(float realSeconds) {
  int frames = static_cast<int>(realSeconds / kHeadlessFrameTime + 0.5f);
  RunFrames(frames);
}

void World::RunForGameTime(float seconds, int maxFrames) {
  double end = time_ + seconds - 1e-6;
  for (int i = 0; i < maxFrames && time_ < end; ++i) Frame();
}

// --- Objects ------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = owned.get();
  ++objectCount_;
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(owned));
    ++parent->activeChildren_;
  } else {
    roots_.push_back(std::move(owned));
  }
  raw->RefreshActive(parent ? parent->ActiveInHierarchy() : true);
  return raw;
}

void World::Destroy(GameObject* object, float delay) {
  if (!object || object->dying_) return;
  double at = time_ + (delay > 0.0f ? delay : 0.0f);
  if (object->pendingDestroy_) {
    if (at < object->destroyAt_) rescheduledFrom_ = std::min(rescheduledFrom_, object->destroyIndex_);
    object->destroyAt_ = std::min(object->destroyAt_, at);
    return;
  }
  object->pendingDestroy_ = true;
  object->destroyAt_ = at;
  object->destroyIndex_ = pendingDestroy_.size();
  pendingDestroy_.push_back(object);
}

GameObject* World::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name != head || root->dying_) continue;
    if (slash == std::string_view::npos) return root.get();
    if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// The first due object in list order goes next, each time: one pass, taking in the objects
// that callbacks destroy on the way (appended), and going back only to an earlier entry whose
// time a callback brought forward. Entries of objects that go with an ancestor are cleared in
// place, so destroying many objects costs each of them once.
void World::RunDestruction() {
  if (pendingDestroy_.empty()) return;
  rescheduledFrom_ = SIZE_MAX;
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    GameObject* o = pendingDestroy_[i];
    if (!o || o->destroyAt_ > time_ + 1e-9) continue;
    pendingDestroy_[i] = nullptr;
    DestroyNow(o);
    if (rescheduledFrom_ <= i) i = rescheduledFrom_ - 1;  // wraps to restart at entry 0
    rescheduledFrom_ = SIZE_MAX;
  }
  size_t kept = 0;
  for (GameObject* o : pendingDestroy_) {
    if (!o) continue;
    o->destroyIndex_ = kept;
    pendingDestroy_[kept++] = o;
  }
  pendingDestroy_.resize(kept);
  SweepDestroyed();
}

// Switches the object off (OnDisable), runs OnDestroy over the subtree and lets the systems
// drop their references; SweepDestroyed frees it.
void World::DestroyNow(GameObject* object) {
  MarkDying(object);
  object->pendingDestroy_ = true;
  object->destroyAt_ = 0.0;
  if (object->activeInHierarchy_) object->RefreshActive(false);
  ForgetObject(object);

  // The memory goes when the pass ends, in one sweep of each list that lost objects.
  GameObject* parent = object->parent_;
  if (!parent) {
    rootsLostObjects_ = true;
  } else if (!parent->sweepQueued_) {
    parent->sweepQueued_ = true;
    sweepParents_.push_back(parent);
  }
}

// Frees the objects destroyed in this pass: each list that lost some is swept once. A list
// whose owner dies too goes with it, so those are set aside before anything is freed.
void World::SweepDestroyed() {
  size_t kept = 0;
  for (GameObject* p : sweepParents_) {
    p->sweepQueued_ = false;
    if (!p->dying_) sweepParents_[kept++] = p;
  }
  sweepParents_.resize(kept);
  auto dying = [](const std::unique_ptr<GameObject>& o) { return o->dying_; };
  for (GameObject* p : sweepParents_) {
    std::erase_if(p->children_, dying);
    p->activeChildren_ = static_cast<size_t>(std::count_if(p->children_.begin(), p->children_.end(),
                                                           [](const auto& o) { return o->activeSelf_; }));
  }
  sweepParents_.clear();
  if (rootsLostObjects_) std::erase_if(roots_, dying);
  rootsLostObjects_ = false;
}

void World::ForgetObject(GameObject* object) {
  if (object->waiting_) std::erase_if(prepared_, [object](const Prepared& p) { return p.object == object; });
  for (size_t i = 0; i < object->children_.size(); ++i) ForgetObject(object->children_[i].get());
  for (auto& c : object->components_) {
    if (c->startQueued_ && c->startIndex_ < startQueue_.size() &&
        startQueue_[c->startIndex_].first == c.get())
      startQueue_[c->startIndex_].first = nullptr;
    if (c->destroyed_) continue;
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    CancelInvokes(c.get(), {}, true);
    StopRoutinesOf(c.get());
    if (c->registryIndex_ < registry_.size() && registry_[c->registryIndex_] == c.get()) {
      SetActiveBit(c.get(), false);
      registry_[c->registryIndex_] = nullptr;
      registryHoles_ = true;
    }
  }
  if (object->pendingDestroy_ && object->destroyIndex_ < pendingDestroy_.size() &&
      pendingDestroy_[object->destroyIndex_] == object)
    pendingDestroy_[object->destroyIndex_] = nullptr;
  EachSystem([&](System& s) { s.OnObjectDestroyed(*object); });
  --objectCount_;
}

// --- Lifecycle ----------------------------------------------------------------------

void World::OnComponentAttached(Component* c) {
  c->registryIndex_ = registry_.size();
  registry_.push_back(c);
  // Its bits exist from now: a copy made ahead and woken in play grows no list then.
  if (const size_t words = registry_.size() / 64 + 1; words > activeBits_.size()) {
    activeBits_.resize(words, 0);
    noUpdateBits_.resize(words, 0);
    noFixedUpdateBits_.resize(words, 0);
  }
  if (c->gameObject->ActiveInHierarchy() && !Building()) ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!c->gameObject->ActiveInHierarchy()) return;  // Awake switched its object off
  }
  if (!c->enabled_ || c->enabledCalled_) return;
  c->enabledCalled_ = true;
  SetActiveBit(c, true);
  c->OnEnable();
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    c->startIndex_ = startQueue_.size();
    startQueue_.emplace_back(c, frameCount_);
  }
}

void World::DeactivateComponent(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    SetActiveBit(c, false);
    c->OnDisable();
  }
  // Switching an object off ends its routines; a disabled component keeps them.
  if (!c->gameObject->ActiveInHierarchy()) StopRoutinesOf(c);
}

void World::Wake(GameObject* root) {
  if (!root->activeInHierarchy_) return;
  for (size_t i = 0; i < root->components_.size(); ++i) {
    if (!root->activeInHierarchy_) return;
    ActivateComponent(root->components_[i].get());
  }
  for (size_t i = 0; i < root->children_.size(); ++i) Wake(root->children_[i].get());
}

void World::Build(const std::function<void()>& fn) {
  size_t firstRoot = roots_.size();
  ++buildDepth_;
  fn();
  --buildDepth_;
  if (buildDepth_ == 0)
    for (size_t i = firstRoot; i < roots_.size(); ++i) Wake(roots_[i].get());
}

// Starts run for components queued before this frame began; later ones wait a frame.
void World::RunStarts() {
  size_t n = startQueue_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    auto [c, frame] = startQueue_[i];
    if (!c) continue;
    if (frame >= frameCount_) {
      c->startIndex_ = kept;
      startQueue_[kept++] = startQueue_[i];
      continue;
    }
    c->startQueued_ = false;
    if (c->IsActiveAndEnabled() && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
  // Entries added by Start calls sit after n; keep them.
  for (size_t i = n; i < startQueue_.size(); ++i) {
    if (!startQueue_[i].first) continue;
    startQueue_[i].first->startIndex_ = kept;
    startQueue_[kept++] = startQueue_[i];
  }
  startQueue_.resize(kept);
}

void World::SetActiveBit(const Component* c, bool on) {
  const size_t word = c->registryIndex_ / 64;
  const uint64_t bit = uint64_t{1} << (c->registryIndex_ % 64);
  if (word >= activeBits_.size()) {
    activeBits_.resize(word + 1, 0);
    noUpdateBits_.resize(word + 1, 0);
    noFixedUpdateBits_.resize(word + 1, 0);
  }
  if (on)
    activeBits_[word] |= bit;
  else
    activeBits_[word] &= ~bit;
}

// Visits, in creation order, the components among the first n that are switched on now and
// not marked in `skip`: the word of bits is read again after every call, so a component
// switched on by an earlier one in the same pass is visited, as a walk over every registered
// component would.
template <class Fn>
void World::ForEachActive(size_t n, const std::vector<uint64_t>& skip, Fn fn) {
  for (size_t word = 0; word * 64 < n; ++word) {
    uint64_t remaining = ~uint64_t{0};
    for (;;) {
      const uint64_t bits = word < activeBits_.size() ? activeBits_[word] & ~skip[word] & remaining : 0;
      if (!bits) break;
      const int b = __builtin_ctzll(bits);
      const size_t i = word * 64 + static_cast<size_t>(b);
      if (i >= n) break;
      remaining = b == 63 ? 0 : ~uint64_t{0} << (b + 1);
      Component* c = registry_[i];
      if (c && c->started_ && c->IsActiveAndEnabled()) fn(*c);
    }
  }
}

static void Mark(std::vector<uint64_t>& bits, size_t index) {
  if (index / 64 < bits.size()) bits[index / 64] |= uint64_t{1} << (index % 64);
}

void World::RunUpdates() {
  ForEachActive(registry_.size(), noUpdateBits_, [this](Component& c) {
    c.Update();
    if (c.noUpdate_ && registry_[c.registryIndex_] == &c) Mark(noUpdateBits_, c.registryIndex_);
  });
}

void World::RunFixedUpdates() {
  ForEachActive(registry_.size(), noFixedUpdateBits_, [this](Component& c) {
    c.FixedUpdate();
    if (c.noFixedUpdate_ && registry_[c.registryIndex_] == &c) Mark(noFixedUpdateBits_, c.registryIndex_);
  });
}

void World::Compact() {
  if (registryHoles_) {
    size_t kept = 0;
    std::fill(activeBits_.begin(), activeBits_.end(), 0);
    std::fill(noUpdateBits_.begin(), noUpdateBits_.end(), 0);
    std::fill(noFixedUpdateBits_.begin(), noFixedUpdateBits_.end(), 0);
    for (Component* c : registry_) {
      if (!c) continue;
      c->registryIndex_ = kept;
      registry_[kept++] = c;
      if (c->enabledCalled_) SetActiveBit(c, true);
      if (c->noUpdate_) Mark(noUpdateBits_, c->registryIndex_);
      if (c->noFixedUpdate_) Mark(noFixedUpdateBits_, c->registryIndex_);
    }
    registry_.resize(kept);
    registryHoles_ = false;
  }
  // Finished calls keep their memory for the next ones: scheduling allocates nothing for
  // callbacks small enough to sit inside std::function.
  size_t kept = 0;
  for (auto& e : invokes_) {
    if (e->dead) {
      e->fn = nullptr;
      spareInvokes_.push_back(std::move(e));
    } else {
      invokes_[kept++] = std::move(e);
    }
  }
  invokes_.resize(kept);
  size_t running = 0;
  for (auto& s : routines_) {
    if (s->root) {
      routines_[running++] = std::move(s);
    } else {
      *s = RoutineState{};
      spareRoutines_.push_back(std::move(s));
    }
  }
  routines_.resize(running);
  std::erase_if(subscriptions_, [](const Subscription& s) { return !s.fn; });
}

// --- Templates and scenes -----------------------------------------------------------

void World::RegisterTemplate(std::string name, TemplateBuilder builder) {
  templates_[std::move(name)] = std::move(builder);
}

bool World::HasTemplate(std::string_view name) const { return templates_.count(std::string(name)) > 0; }

GameObject* World::Instantiate(std::string_view name, GameObject* parent) {
  if (buildDepth_ == 0)
    for (size_t i = 0; i < prepared_.size(); ++i) {
      if (prepared_[i].object->name != name) continue;
      const Prepared copy = prepared_[i];
      prepared_.erase(prepared_.begin() + static_cast<std::ptrdiff_t>(i));
      GameObject* root = copy.object;
      root->waiting_ = false;
      root->SetParent(parent);  // last among its new siblings, as a new copy
      root->SetActive(copy.active);
      return root;
    }
  auto it = templates_.find(std::string(name));
  if (it == templates_.end()) {
    Log::Error("unknown template '" + std::string(name) + "'");
    return nullptr;
  }
  GameObject* root = nullptr;
  auto builder = it->second;  // the builder may register templates
  ++buildDepth_;
  root = builder(*this, parent);
  --buildDepth_;
  if (!root) return nullptr;
  root->name = std::string(name);
  if (buildDepth_ == 0) Wake(root);
  return root;
}

int World::PrepareCopies(std::string_view name, int count, int most,
                         const std::function<void(GameObject&)>& ready) {
  for (const Prepared& p : prepared_)
    if (p.object->name == name) --count;
  auto it = templates_.find(std::string(name));
  if (it == templates_.end()) return 0;
  int made = 0;
  for (; count > 0 && made < most; --count, ++made) {
    auto builder = it->second;
    ++buildDepth_;
    GameObject* root = builder(*this, nullptr);
    if (root) {
      root->name = std::string(name);
      prepared_.push_back({root, root->ActiveSelf()});
      root->waiting_ = true;
      root->SetActive(false);  // built, not woken: Awake and OnEnable wait for the hand-out
      if (ready) ready(*root);
    }
    --buildDepth_;
    if (!root) break;
  }
  return made;
}

void World::DropCopies(std::string_view name) {
  for (size_t i = prepared_.size(); i-- > 0;) {
    if (prepared_[i].object->name != name) continue;
    Destroy(prepared_[i].object);
    prepared_.erase(prepared_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

GameObject* World::WaitingCopy(std::string_view name) const {
  for (const Prepared& p : prepared_)
    if (p.object->name == name) return p.object;
  return nullptr;
}

void World::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

void World::LoadScene(std::string_view name) {
  auto it = scenes_.find(std::string(name));
  if (it == scenes_.end()) {
    Log::Error("unknown scene '" + std::string(name) + "'");
    return;
  }
  if (inFrame_) {
    pendingScene_ = std::string(name);
    return;
  }
  ClearScene();
  sceneName_ = std::string(name);
  auto builder = it->second;
  Build([&] { builder(*this); });
}

// Every callback of every object runs before any memory goes, so OnDisable and OnDestroy
// may still look at other objects of the scene.
void World::ClearScene() {
  for (auto& root : roots_) MarkDying(root.get());
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]->activeInHierarchy_) roots_[i]->RefreshActive(false);
  for (size_t i = 0; i < roots_.size(); ++i) ForgetObject(roots_[i].get());
  roots_.clear();
  pendingDestroy_.clear();
  startQueue_.clear();
  prepared_.clear();
}

void World::MarkDying(GameObject* object) {
  object->dying_ = true;
  for (auto& child : object->children_) MarkDying(child.get());
}

// --- Frame subscriptions ------------------------------------------------------------

uint64_t World::SubscribeFrame(std::function<void()> callback) {
  uint64_t id = nextId_++;
  subscriptions_.push_back({id, std::move(callback)});
  return id;
}

void World::Unsubscribe(uint64_t id) {
  for (auto& s : subscriptions_)
    if (s.id == id) s.fn = nullptr;
}

// --- Delayed calls ------------------------------------------------------------------

void World::ScheduleInvoke(Component* owner, std::string name, float delay, float rate,
                           std::function<void()> fn) {
  std::unique_ptr<InvokeEntry> entry;
  if (spareInvokes_.empty()) {
    entry = std::make_unique<InvokeEntry>();
  } else {
    entry = std::move(spareInvokes_.back());
    spareInvokes_.pop_back();
  }
  entry->owner = owner;
  entry->name = std::move(name);
  entry->due = time_ + std::max(0.0f, delay);
  entry->rate = rate;
  entry->fn = std::move(fn);
  // Without a function the handler of that name is called; the name is read from the entry,
  // which lives as long as the call, so that std::function holds the callback in place.
  if (!entry->fn)
    entry->fn = [owner, e = entry.get()] {
      if (!owner->ReceiveMessage(e->name, {}))
        Log::Warning("delayed call '" + e->name + "' has no handler on '" + owner->gameObject->name + "'");
    };
  entry->scheduledFrame = frameCount_;
  entry->dead = false;
  invokes_.push_back(std::move(entry));
}

void World::CancelInvokes(const Component* owner, std::string_view name, bool all) {
  for (auto& e : invokes_)
    if (e->owner == owner && (all || e->name == name)) e->dead = true;
}

bool World::HasInvoke(const Component* owner, std::string_view name) const {
  for (const auto& e : invokes_)
    if (!e->dead && e->owner == owner && e->name == name) return true;
  return false;
}

void World::RunInvokes() {
  for (size_t i = 0, n = invokes_.size(); i < n; ++i) {
    InvokeEntry& e = *invokes_[i];
    if (e.dead || e.scheduledFrame >= frameCount_ || e.due > time_ + 1e-9) continue;
    if (e.rate < 0.0f)
      e.dead = true;
    else
      e.due += std::max(e.rate, 1e-4f);
    e.fn();
  }
}

// --- Routines -----------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  std::unique_ptr<RoutineState> state;
  if (spareRoutines_.empty()) {
    state = std::make_unique<RoutineState>();
  } else {
    state = std::move(spareRoutines_.back());
    spareRoutines_.pop_back();
  }
  state->id = nextId_++;
  state->owner = owner;
  state->root = h;
  state->leaf = h;
  state->world = this;
  h.promise().state = state.get();
  RoutineState* s = state.get();
  routines_.push_back(std::move(state));
  uint64_t id = s->id;
  Resume(*s);
  return {id};
}

void World::Resume(RoutineState& s) {
  s.wait = WaitKind::None;
  s.until = nullptr;
  s.running = true;
  do {
    s.handOver = false;
    s.leaf.resume();
  } while (s.handOver);
  s.running = false;
  FinishIfEnded(s);
}

void World::FinishIfEnded(RoutineState& s) {
  if ((s.done || s.stopped) && !s.running && s.root) {
    s.root.destroy();
    s.root = {};
  }
}

void World::StopRoutine(uint64_t id) {
  for (auto& s : routines_) {
    if (s->id != id || !s->root) continue;
    s->stopped = true;
    FinishIfEnded(*s);
  }
}

void World::StopRoutinesOf(const Component* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& s = *routines_[i];
    if (s.owner != owner || !s.root) continue;
    s.stopped = true;
    FinishIfEnded(s);
  }
}

void World::Reserve(size_t calls, size_t routines) {
  startQueue_.reserve(calls);  // as many components woken in one frame (a boss coming in)
  invokes_.reserve(calls);
  spareInvokes_.reserve(calls);
  while (invokes_.size() + spareInvokes_.size() < calls)
    spareInvokes_.push_back(std::make_unique<InvokeEntry>());
  routines_.reserve(routines);
  spareRoutines_.reserve(routines);
  while (routines_.size() + spareRoutines_.size() < routines)
    spareRoutines_.push_back(std::make_unique<RoutineState>());
}

size_t World::RoutineCount() const {
  size_t n = 0;
  for (const auto& s : routines_)
    if (s->root && !s->stopped) ++n;
  return n;
}

bool World::RoutineReady(const RoutineState& s) const {
  if (s.suspendFrame >= frameCount_) return false;
  switch (s.wait) {
    case WaitKind::GameSeconds:
      return time_ + 1e-9 >= s.resumeAt;
    case WaitKind::RealSeconds:
      return unscaledTime_ + 1e-9 >= s.resumeAt;
    case WaitKind::Until:
      return s.until && s.until();
    case WaitKind::NextFrame:
      return true;
    case WaitKind::None:
      return false;
  }
  return false;
}

void World::RunRoutines() {
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineState* s = routines_[i].get();
    if (!s->root || s->stopped || s->running) continue;
    if (RoutineReady(*s)) Resume(*s);
  }
}

}  // namespace Engine
