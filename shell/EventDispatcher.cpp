#include "shell/EventDispatcher.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "shell/WorldRegistry.h"

namespace Qelto {

namespace {

// Sits on an object whose components registered callbacks and takes them away with it.
class ListenerGuard : public Engine::Component {
 public:
  // Uses Registered rather than Instance, so that tearing down an object never creates a new
  // dispatcher.
  ~ListenerGuard() override {
    if (EventDispatcher* dispatcher = EventDispatcher::Registered(GetWorld()))
      dispatcher->RemoveListenersOf(gameObject);
  }
};

// Makes room for `size` without growing one step at a time.
template <class Vector>
void Room(Vector& vector, size_t size) {
  if (vector.capacity() < size) vector.reserve(std::max(size, 2 * vector.capacity()));
}

}  // namespace

EventDispatcher::~EventDispatcher() { Unregister(); }

// A dispatcher that is about to be destroyed counts as missing and is replaced, so new listeners
// do not land on an object that is going away.
EventDispatcher& EventDispatcher::Instance(Engine::World& world) {
  if (EventDispatcher* dispatcher = Registered(world);
      dispatcher && !dispatcher->gameObject->IsPendingDestroy())
    return *dispatcher;
  Engine::GameObject* object = world.CreateObject("Singleton - EventDispatcher");
  EventDispatcher* dispatcher = object->AddComponent<EventDispatcher>();
  // Awake registers it unless the world is building a scene and wakes it later.
  WorldRegistry::Of(world).Register(dispatcher);
  return *dispatcher;
}

EventDispatcher* EventDispatcher::Registered(Engine::World& world) {
  return WorldRegistry::Find<EventDispatcher>(world);
}

void EventDispatcher::Awake() {
  EventDispatcher* registered = Registered(GetWorld());
  // A second dispatcher destroys itself and leaves the first in charge, unless the first is
  // already on its way out.
  if (registered && registered != this && !registered->gameObject->IsPendingDestroy()) {
    GetWorld().Destroy(gameObject);
    return;
  }
  WorldRegistry::Of(GetWorld()).Register(this);
}

void EventDispatcher::OnDestroy() { Unregister(); }

void EventDispatcher::Unregister() {
  // Lets OnDestroy and the destructor both call this: the second call finds another dispatcher or
  // none registered and returns. It also keeps an old dispatcher from removing its successor.
  if (!gameObject || Registered(GetWorld()) != this) return;
  listeners_.clear();
  WorldRegistry::Leave(this);
}

void EventDispatcher::MakeEntry() {
  Entry& made = entries_.emplace_back();
  // Every entry can be free or retired at once: removing one never allocates.
  Room(free_, entries_.size());
  Room(retired_, entries_.size());
  free_.push_back(&made);
}

EventDispatcher::Entry& EventDispatcher::NewEntry() {
  if (free_.empty()) MakeEntry();
  Entry* entry = free_.back();
  free_.pop_back();
  return *entry;
}

void EventDispatcher::Retire(Entry& entry) {
  entry.removed = true;
  if (depth_ > 0) {
    retired_.push_back(&entry);
    return;
  }
  entry.callback = nullptr;
  free_.push_back(&entry);
}

void EventDispatcher::ReserveChains() {
  size_t longest = 0;
  for (auto& [id, chain] : listeners_) {
    Room(chain, chain.size() + free_.size());
    longest = std::max(longest, chain.capacity());
  }
  if (snapshots_.empty()) snapshots_.emplace_back();
  if (depth_ == 0) Room(snapshots_.front(), longest);
}

uint64_t EventDispatcher::RegisterListener(EventID id, Listener callback, Engine::GameObject* owner) {
  if (owner && !owner->GetComponent<ListenerGuard>()) owner->AddComponent<ListenerGuard>();
  uint64_t number = nextId_++;
  Chain& chain = listeners_[id];
  Entry& entry = NewEntry();
  entry.id = number;
  entry.callback = std::move(callback);
  entry.owner = owner;
  entry.removed = false;
  chain.push_back(&entry);
  // The first event's copy of the chain finds its room made while listeners join (at a
  // level's start), not in play: a rocket's clearing event reaches every pooled shot. Not
  // while a post runs over that copy: growing it would move the entries under the post.
  if (snapshots_.empty()) snapshots_.emplace_back();
  if (depth_ == 0) Room(snapshots_.front(), chain.size());
  return number;
}

void EventDispatcher::MakeRoomFor(Engine::GameObject& owner) {
  if (!owner.GetComponent<ListenerGuard>()) owner.AddComponent<ListenerGuard>();
  MakeEntry();
  ReserveChains();
}

void EventDispatcher::RemoveListener(EventID id, uint64_t listenerId) {
  auto it = listeners_.find(id);
  if (it == listeners_.end()) return;
  auto& chain = it->second;
  for (Entry* entry : chain)
    if (entry->id == listenerId) Retire(*entry);
  std::erase_if(chain, [](const Entry* entry) { return entry->removed; });
}

void EventDispatcher::RemoveListenersOf(const Engine::GameObject* owner) {
  for (auto& [id, chain] : listeners_) {
    for (Entry* entry : chain)
      if (entry->owner == owner) Retire(*entry);
    std::erase_if(chain, [](const Entry* entry) { return entry->removed; });
  }
}

void EventDispatcher::PostEvent(EventID id, const std::any& payload) {
  auto it = listeners_.find(id);
  if (it == listeners_.end()) return;
  // A copy of the chain: callbacks may register or remove others while it runs.
  if (depth_ == snapshots_.size()) snapshots_.emplace_back();
  Chain& chain = snapshots_[depth_++];
  chain.assign(it->second.begin(), it->second.end());
  for (const Entry* entry : chain)
    if (!entry->removed) entry->callback(payload);
  chain.clear();
  if (--depth_ > 0) return;
  for (Entry* entry : retired_) {
    entry->callback = nullptr;
    free_.push_back(entry);
  }
  retired_.clear();
}

void EventDispatcher::ClearAllListener() {
  for (auto& [id, chain] : listeners_)
    for (Entry* entry : chain) Retire(*entry);
  listeners_.clear();
}

size_t EventDispatcher::ListenerCount(EventID id) const {
  auto it = listeners_.find(id);
  return it == listeners_.end() ? 0 : it->second.size();
}

}  // namespace Qelto
