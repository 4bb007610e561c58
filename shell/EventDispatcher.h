#pragma once
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "shell/EventID.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace Qelto {

// Payloads are boxed: none, an int, or an enumeration value such as TypeBullet.
using Listener = std::function<void(const std::any& payload)>;

// Reads a payload as T; an int payload converts to an enumeration and back.
template <class T>
bool PayloadAs(const std::any& payload, T& out) {
  return Engine::detail::ArgAs(payload, out);
}

// The publish/subscribe hub: callbacks registered for an EventID run, in registration order,
// inside the call that posts it. One dispatcher per scene, created on first use.
class EventDispatcher : public Engine::Component {
 public:
  ~EventDispatcher() override;

  // The world's registered dispatcher; without one, a new object "Singleton - EventDispatcher"
  // in `world` carries it.
  static EventDispatcher& Instance(Engine::World& world);
  // The world's registered dispatcher or nullptr; never creates one.
  static EventDispatcher* Registered(Engine::World& world);

  // Appends the callback to the chain of `id` and returns its number. A callback with an
  // owner object is removed when that object is destroyed, so a boss or effect made per use
  // never leaves a callback behind.
  uint64_t RegisterListener(EventID id, Listener callback, Engine::GameObject* owner = nullptr);
  // Makes now what registering with `owner` will need: its guard, an entry and room in every
  // chain. A copy made ahead and woken in play (a boss, its bullets) then registers without
  // allocating.
  void MakeRoomFor(Engine::GameObject& owner);
  // Removes one callback; it is not called again, not even by a post already running.
  void RemoveListener(EventID id, uint64_t listenerId);
  void RemoveListenersOf(const Engine::GameObject* owner);
  // Runs the chain as it stood when the post began: callbacks registered meanwhile wait
  // for the next post. An event nobody registered for does nothing and creates no entry.
  void PostEvent(EventID id, const std::any& payload = {});
  void ClearAllListener();

  bool HasEntry(EventID id) const { return listeners_.count(id) > 0; }
  size_t ListenerCount(EventID id) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Entry {
    uint64_t id = 0;
    Listener callback;
    const Engine::GameObject* owner = nullptr;
    bool removed = false;
  };
  // Entries live in entries_ (a deque: they never move) and are used again once removed.
  using Chain = std::vector<Entry*>;

  void Unregister();
  void MakeEntry();  // a free one
  Entry& NewEntry();
  void Retire(Entry& entry);
  void ReserveChains();  // room in every chain for as many more callbacks as entries are free

  std::map<EventID, Chain> listeners_;
  std::deque<Entry> entries_;
  std::vector<Entry*> free_;
  // Removed while a post ran: a running post's copy of the chain may still hold them.
  std::vector<Entry*> retired_;
  // The chains of the posts running, one per depth of nested posts, kept from post to post so
  // that posting allocates nothing (a deque: a nested post adding a depth moves none of them).
  std::deque<Chain> snapshots_;
  size_t depth_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace Qelto
