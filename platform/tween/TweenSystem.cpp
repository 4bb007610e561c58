/*
 * Animates object transforms and plain float values over time, with delays, loops and callbacks.
 * Add takes a pooled slot and queues the tween in order_; OnTweens then walks that list once per
 * call, and Advance counts down the delay, reads the start value, moves the clock, writes the
 * value and runs the callbacks. Ending a tween only marks its slot dead, and the sweep at the end
 * of OnTweens makes it reusable. Handles pair a slot with an id, so they go stale when the slot
 * gets a new tween.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {

constexpr uint8_t kAxisX = 1, kAxisY = 2, kAxesXY = kAxisX | kAxisY;
// Frame times summed in float fall a hair short of the duration they add up to.
constexpr double kTimeSlack = 1e-5;
constexpr size_t kPathNodes = 8;  // a start and seven points

// Leaves z and the unmasked axes of v as they were.
void SetAxes(Vector3& v, Vector3 value, uint8_t axes) {
  if (axes & kAxisX) v.x = value.x;
  if (axes & kAxisY) v.y = value.y;
}

std::string Number(float value) { return std::to_string(value); }

}  // namespace

// One pooled slot. Its state goes from Waiting to Running to Dead to Free, or straight from
// Waiting to Dead when killed during the delay.
struct TweenSystem::Tween {
  uint64_t id = 0;
  uint32_t slot = 0;
  State state = State::Free;
  Kind kind = Kind::Value;
  uint8_t axes = 0;
  GameObject* object = nullptr;
  // Only compared as an address here, to find the tweens to kill or report; it is not
  // dereferenced.
  const void* target = nullptr;
  TweenDef def;
  std::function<void(float)> setter;
  Vector3 from, to;             // to: the masked axes replaced, the others equal to from
  std::vector<Vector2> nodes;   // path: where it starts, then the points
  std::vector<float> distance;  // path: length from the start to each node
  float delayLeft = 0.0f;
  float cycleDuration = 0.0f;
  double cycleTime = 0.0;
  int64_t cycle = 0;

  // A tween still in its delay counts as live, so it can be killed and IsTweening reports it.
  bool Live() const { return state == State::Waiting || state == State::Running; }
  bool Forever() const { return def.loops < 0; }
  bool IsPath() const { return kind == Kind::Path || kind == Kind::LocalPath; }

  // Reads the start value and fixes the time of one cycle.
  void Begin() {
    Transform* tr = object ? &object->transform : nullptr;
    switch (kind) {
      case Kind::Move:
        from = tr->Position();
        break;
      case Kind::LocalMove:
        from = tr->localPosition;
        break;
      case Kind::Scale:
        from = tr->localScale;
        break;
      case Kind::Rotate:
        from = {tr->Rotation(), 0.0f};
        break;
      case Kind::LocalRotate:
        from = {tr->localRotation, 0.0f};
        break;
      case Kind::Path:
        from = tr->Position();
        break;
      case Kind::LocalPath:
        from = tr->localPosition;
        break;
      // Value() has already stored the start.
      case Kind::Value:
        break;
    }
    float length = 0.0f;
    if (IsPath()) {
      // Path() left this first node as a placeholder; the real start is known only now, after the
      // delay.
      nodes[0] = from;
      distance[0] = 0.0f;
      for (size_t i = 1; i < nodes.size(); ++i)
        distance[i] = distance[i - 1] + Vector2::Distance(nodes[i - 1], nodes[i]);
      length = distance.back();
      to = {nodes.back().x, nodes.back().y, from.z};
    } else {
      // Axes outside the mask take their start value, so they add nothing to the distance: MoveX
      // to 5 from (2, 3) ends at (5, 3) and has length 3.
      Vector3 end = from;
      SetAxes(end, to, axes);
      to = end;
      length = (to - from).Magnitude();
    }
    // With speedBased, a length of 3 at 2 units per second takes 1.5 s. A tween already at its
    // goal gets 0, which Step handles separately.
    if (!def.speedBased)
      cycleDuration = def.duration;
    else
      cycleDuration = def.duration > 0.0f ? length / def.duration : 0.0f;
  }

  // Moves the clock on; true once the last cycle is over.
  bool Step(float dt) {
    // Without a usable cycle time there is nothing to divide by. A finite tween jumps to its last
    // cycle, so that a Yoyo with two loops still ends at its start; an endless one stays running,
    // and Apply holds it at the end of its first cycle.
    if (!(cycleDuration > 0.0f)) {
      if (!Forever()) cycle = def.loops - 1;
      cycleTime = 0.0;
      return !Forever();
    }
    cycleTime += dt;
    if (cycleTime + kTimeSlack < cycleDuration) return false;
    // A long frame may cover several cycles: 1.2 s on the clock with 0.5 s cycles gives 2 whole
    // ones and leaves 0.2 s.
    auto whole = static_cast<int64_t>(std::floor((cycleTime + kTimeSlack) / cycleDuration));
    // The right side is the number of cycles left after the current one. Pinning the clock to the
    // full duration makes Apply write the exact final value, however far the frame overshot.
    if (!Forever() && whole > def.loops - 1 - cycle) {
      cycle = def.loops - 1;
      cycleTime = cycleDuration;
      return true;
    }
    cycle += whole;
    // The slack can count a cycle that is a hair short, which would leave a small negative time.
    cycleTime = std::max(0.0, cycleTime - static_cast<double>(whole) * cycleDuration);
    return false;
  }

  // Finds the point at fraction k of the path's length, so speed doesn't depend on how the points
  // are spaced. With nodes at distances 0, 3 and 7, k = 0.5 gives d = 3.5, which is 0.125 into the
  // second segment. A k outside [0, 1], as Back and Elastic produce, extends the first or last
  // segment in a straight line.
  Vector2 PathPoint(float k) const {
    size_t segments = nodes.size() - 1;
    if (segments == 0 || !(distance.back() > 0.0f)) return nodes.front();
    float d = k * distance.back();
    size_t j = 0;
    while (j + 1 < segments && d > distance[j + 1]) ++j;
    float length = distance[j + 1] - distance[j];
    // A segment between two equal points has no length to divide by, so its end is used.
    float s = length > 0.0f ? (d - distance[j]) / length : 1.0f;
    return {std::lerp(nodes[j].x, nodes[j + 1].x, s), std::lerp(nodes[j].y, nodes[j + 1].y, s)};
  }

  void Apply() {
    float u =
        cycleDuration > 0.0f ? static_cast<float>(std::clamp(cycleTime / cycleDuration, 0.0, 1.0)) : 1.0f;
    // Odd cycles run the same curve in reverse, easing 1 - u rather than flipping the eased
    // result.
    bool backwards = def.loopType == LoopType::Yoyo && cycle % 2 == 1;
    float e = EaseValue(def.ease, backwards ? 1.0f - u : u);
    float laps = def.loopType == LoopType::Incremental ? static_cast<float>(cycle) : 0.0f;
    if (IsPath()) {
      if (nodes.size() < 2) return;  // no points: leave the object to whatever else moves it
      // Each finished Incremental cycle shifts the whole path by the vector from its start to its
      // last point.
      Vector2 p = PathPoint(e) + (Vector2(to) - Vector2(from)) * laps;
      Vector3& local = object->transform.localPosition;
      if (kind == Kind::LocalPath) {
        local.x = p.x;
        local.y = p.y;
      } else {
        Vector3 world = object->transform.Position();
        object->transform.SetPosition({p.x, p.y, world.z});
      }
      return;
    }
    // Whole laps extend the interpolation beyond the goal: from 2 to 5 with laps = 2 and e = 0.5,
    // k is 2.5 and the value 9.5.
    float k = laps + e;
    Vector3 v{std::lerp(from.x, to.x, k), std::lerp(from.y, to.y, k), from.z};
    Transform* tr = object ? &object->transform : nullptr;
    switch (kind) {
      case Kind::Move: {
        // The current position is read again on each step so that the unmasked axes keep what
        // other tweens or code gave them; a MoveX and a MoveY can run together.
        Vector3 p = tr->Position();
        SetAxes(p, v, axes);
        tr->SetPosition(p);
        break;
      }
      case Kind::LocalMove:
        SetAxes(tr->localPosition, v, axes);
        break;
      case Kind::Scale:
        SetAxes(tr->localScale, v, axes);
        break;
      case Kind::Rotate:
        // Angles are interpolated as plain numbers, with no shortest way round: 350 to 10 turns
        // back through 340 degrees.
        tr->SetRotation(v.x);
        break;
      case Kind::LocalRotate:
        tr->localRotation = v.x;
        break;
      case Kind::Value:
        if (setter) setter(v.x);
        break;
      case Kind::Path:
      case Kind::LocalPath:
        break;
    }
  }
};

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

// Each Tween is allocated on its own, so a reference to it stays valid when a callback adds tweens
// and tweens_ grows. The new slot isn't put in free_; that is up to the caller.
uint32_t TweenSystem::MakeSlot() {
  const auto slot = static_cast<uint32_t>(tweens_.size());
  tweens_.push_back(std::make_unique<Tween>());
  tweens_.back()->slot = slot;
  // Room for an entry curve, so that a path tween on a slot that last moved or scaled
  // allocates nothing.
  tweens_.back()->nodes.reserve(kPathNodes);
  tweens_.back()->distance.reserve(kPathNodes);
  return slot;
}

// The count is a total, not an addition. A slot is in order_ and ended_ at most once, so up to
// that many tweens can be in use without these lists growing.
void TweenSystem::Reserve(size_t count) {
  tweens_.reserve(count);
  free_.reserve(count);
  order_.reserve(count);
  ended_.reserve(count);
  const size_t first = tweens_.size();
  while (tweens_.size() < count) MakeSlot();
  // Under the slots already freed, lowest on top: taken in the order new ones would be made.
  std::vector<uint32_t> fresh;
  // With 2 slots present and a count of 5 this collects 4, 3, 2; Add pops from the back, so it
  // hands out 2 first.
  for (size_t slot = tweens_.size(); slot-- > first;) fresh.push_back(static_cast<uint32_t>(slot));
  free_.insert(free_.begin(), fresh.begin(), fresh.end());
}

TweenHandle TweenSystem::Add(Kind kind, GameObject* object, const void* target, Vector3 to, uint8_t axes,
                             TweenDef&& def) {
  // The negated comparisons also catch NaN.
  if (!(def.duration >= 0.0f) || (def.speedBased && !(def.duration > 0.0f))) {
    Log::Error("TweenDef.duration is " + Number(def.duration) +
               (def.speedBased ? " (a speed; must be > 0); the tween ends at once"
                               : " (must be >= 0); the tween ends at once"));
    def.duration = 0.0f;
  }
  if (!(def.delay >= 0.0f)) {
    Log::Error("TweenDef.delay is " + Number(def.delay) + " (must be >= 0); using 0");
    def.delay = 0.0f;
  }
  if (def.loops == 0 || def.loops < -1) {
    Log::Error("TweenDef.loops is " + std::to_string(def.loops) + " (must be >= 1, or -1 for ever); using 1");
    def.loops = 1;
  }

  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = MakeSlot();
  }
  Tween& t = *tweens_[slot];
  // A fresh id makes handles to the slot's previous tween report dead.
  t.id = nextId_++;
  t.state = State::Waiting;
  t.kind = kind;
  t.axes = axes;
  t.object = object;
  t.target = target;
  t.def = std::move(def);
  t.from = {};
  t.to = to;
  // Clearing keeps the capacity, so the node storage is reused.
  t.nodes.clear();
  t.distance.clear();
  t.delayLeft = t.def.delay;
  t.cycleDuration = 0.0f;
  t.cycleTime = 0.0;
  t.cycle = 0;
  // Tweens run in the order they were added, so when two write the same property the later one
  // wins.
  order_.push_back(slot);
  ++live_;
  return TweenHandle(this, slot, t.id);
}

TweenHandle TweenSystem::Move(GameObject& object, Vector2 to, TweenDef def) {
  return Add(Kind::Move, &object, &object, to, kAxesXY, std::move(def));
}
TweenHandle TweenSystem::MoveX(GameObject& object, float to, TweenDef def) {
  return Add(Kind::Move, &object, &object, {to, 0.0f}, kAxisX, std::move(def));
}
TweenHandle TweenSystem::MoveY(GameObject& object, float to, TweenDef def) {
  return Add(Kind::Move, &object, &object, {0.0f, to}, kAxisY, std::move(def));
}
TweenHandle TweenSystem::LocalMove(GameObject& object, Vector2 to, TweenDef def) {
  return Add(Kind::LocalMove, &object, &object, to, kAxesXY, std::move(def));
}
TweenHandle TweenSystem::LocalMoveX(GameObject& object, float to, TweenDef def) {
  return Add(Kind::LocalMove, &object, &object, {to, 0.0f}, kAxisX, std::move(def));
}
TweenHandle TweenSystem::LocalMoveY(GameObject& object, float to, TweenDef def) {
  return Add(Kind::LocalMove, &object, &object, {0.0f, to}, kAxisY, std::move(def));
}
TweenHandle TweenSystem::Scale(GameObject& object, float to, TweenDef def) {
  return Add(Kind::Scale, &object, &object, {to, to}, kAxesXY, std::move(def));
}
TweenHandle TweenSystem::Scale(GameObject& object, Vector2 to, TweenDef def) {
  return Add(Kind::Scale, &object, &object, to, kAxesXY, std::move(def));
}
TweenHandle TweenSystem::Rotate(GameObject& object, float toDegrees, TweenDef def) {
  return Add(Kind::Rotate, &object, &object, {toDegrees, 0.0f}, kAxisX, std::move(def));
}
TweenHandle TweenSystem::LocalRotate(GameObject& object, float toDegrees, TweenDef def) {
  return Add(Kind::LocalRotate, &object, &object, {toDegrees, 0.0f}, kAxisX, std::move(def));
}

// Copies the points behind one placeholder node for the start, so the caller's array is not needed
// afterwards. With no points the tween still runs its time and its callbacks, but moves nothing.
TweenHandle TweenSystem::Path(GameObject& object, std::span<const Vector2> points, TweenDef def) {
  if (points.empty())
    Log::Error("TweenSystem::Path on '" + object.name + "': no points; the object stays put");
  TweenHandle h = Add(Kind::Path, &object, &object, {}, kAxesXY, std::move(def));
  Tween& t = *tweens_[h.slot_];
  t.nodes.resize(1);
  t.nodes.insert(t.nodes.end(), points.begin(), points.end());
  t.distance.resize(t.nodes.size());
  return h;
}

TweenHandle TweenSystem::LocalPath(GameObject& object, std::span<const Vector2> points, TweenDef def) {
  TweenHandle h = Path(object, points, std::move(def));
  // Changing the kind afterwards works because it is first read in Begin, during a later OnTweens
  // step.
  tweens_[h.slot_]->kind = Kind::LocalPath;
  return h;
}

// There is no object, so the start has to be given here; it is stored after Add, which resets it.
TweenHandle TweenSystem::Value(const void* target, float from, float to, std::function<void(float)> setter,
                               TweenDef def) {
  TweenHandle h = Add(Kind::Value, nullptr, target, {to, 0.0f}, kAxisX, std::move(def));
  Tween& t = *tweens_[h.slot_];
  t.setter = std::move(setter);
  t.from = {from, 0.0f};
  return h;
}

void TweenSystem::Advance(Tween& t, float dt) {
  if (t.state == State::Waiting) {
    t.delayLeft -= dt;
    if (t.delayLeft > 0.0f) return;
    // With 0.010 s of delay left and a 0.016 s frame, the tween starts 0.006 s into its first
    // cycle.
    dt = -t.delayLeft;  // the part of the frame after the delay counts
    t.delayLeft = 0.0f;
    t.Begin();
    t.state = State::Running;
  }
  bool finished = t.Step(dt);
  t.Apply();  // a Value setter may kill tweens, this one too
  // A tween killed by its setter gets no onUpdate, and one killed by its onUpdate gets no
  // onComplete.
  if (t.state != State::Running) return;
  if (t.def.onUpdate) {
    t.def.onUpdate();
    if (t.state != State::Running) return;
  }
  if (!finished) return;
  // Ended before the callback, so inside onComplete the tween already counts as dead and a Kill
  // there cannot end it a second time.
  End(t);
  if (t.def.onComplete) t.def.onComplete();
}

// The slot keeps its callbacks until after the next pass: one of them may be running now.
void TweenSystem::End(Tween& t) {
  // Callers must check that the tween is live. Ending it twice would count live_ down twice and
  // put the slot in free_ twice, so two new tweens would share it.
  t.state = State::Dead;
  --live_;
  ended_.push_back(t.slot);
}

void TweenSystem::OnTweens(float dt, float unscaledDt) {
  // Tweens added by callbacks land past `count` and wait for the next frame.
  size_t count = order_.size();
  // Walks by index because a callback that adds a tween may reallocate order_.
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[order_[i]];
    if (t.Live()) Advance(t, t.def.unscaled ? unscaledDt : dt);
  }
  // Dead slots leave order_ before they become free; otherwise a reused slot would be listed twice
  // and advance twice per frame.
  std::erase_if(order_, [this](uint32_t slot) { return !tweens_[slot]->Live(); });
  for (uint32_t slot : ended_) {
    Tween& t = *tweens_[slot];
    t.state = State::Free;
    t.object = nullptr;
    t.target = nullptr;
    // Dropping the callbacks releases whatever they captured instead of holding it until the slot
    // is reused.
    t.def.onUpdate = nullptr;
    t.def.onComplete = nullptr;
    t.setter = nullptr;
    free_.push_back(slot);
  }
  ended_.clear();
}

// Returns how many tweens it ended. End neither changes order_ nor runs callbacks, so the loop can
// go on while killing.
size_t TweenSystem::Kill(const void* target) {
  size_t killed = 0;
  if (live_ == 0) return killed;
  for (uint32_t slot : order_) {
    Tween& t = *tweens_[slot];
    if (t.Live() && t.target == target) {
      End(t);
      ++killed;
    }
  }
  return killed;
}

void TweenSystem::Kill(TweenHandle handle) {
  if (IsAlive(handle)) End(*tweens_[handle.slot_]);
}

void TweenSystem::KillAll() {
  for (uint32_t slot : order_)
    if (tweens_[slot]->Live()) End(*tweens_[slot]);
}

bool TweenSystem::IsAlive(TweenHandle handle) const {
  // The system is checked first because the slot number means something only in the system that
  // issued it; the id then tells the handle's tween from a later one in the same slot.
  return handle.system_ == this && handle.slot_ < tweens_.size() && tweens_[handle.slot_]->id == handle.id_ &&
         tweens_[handle.slot_]->Live();
}

bool TweenSystem::IsTweening(const void* target) const {
  for (uint32_t slot : order_)
    if (tweens_[slot]->Live() && tweens_[slot]->target == target) return true;
  return false;
}

// Tweens hold a bare pointer to the object and write through it, so they have to end before it
// goes away.
void TweenSystem::OnObjectDestroyed(GameObject& object) { Kill(object); }

bool TweenHandle::IsAlive() const { return system_ && system_->IsAlive(*this); }

void TweenHandle::Kill() const {
  if (system_) system_->Kill(*this);
}

}  // namespace Engine
