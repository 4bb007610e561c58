#pragma once
#include <any>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeSlot.h"

namespace Engine {

class World;

// A scene object: name, tag, layer, active flag, parent, ordered children (the sibling
// order is data: pools depend on it), components and a transform. Create objects through
// World::CreateObject; the world or the parent owns them.
class GameObject {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  std::string name;
  std::string tag;
  int layer = 0;
  Transform transform;
  // False for what shows what the program around the game offers (WATCH on a kept run: it
  // depends on the files and the window a run is played with, which a replay of it has not),
  // so that a replay's state checks leave it and its children out.
  bool inReplayState = true;

  World& GetWorld() const { return *world_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  GameObject* Parent() const { return parent_; }
  // Moves the object under a new parent (nullptr: a root), as the last child.
  void SetParent(GameObject* parent, bool keepWorldPosition = false);
  size_t ChildCount() const { return children_.size(); }
  GameObject* Child(size_t index) const { return children_[index].get(); }
  // The first child index from which on every child with ActiveSelf() lies (ChildCount() when
  // none has it). Pools keep their free copies at the front, so a walk over what is switched
  // on starts here instead of passing every free copy.
  size_t FirstActiveChild() const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  // A descendant by name or by a path of names ("Panel/Button"); nullptr when absent.
  GameObject* Find(std::string_view path) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Attaches a component made earlier (kept aside by a pool) as AddComponent attaches a new one.
  template <class T>
  T* Adopt(std::unique_ptr<T> component) {
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // Room for this many components, and children, made now: adding up to that many allocates
  // nothing (a copy made ahead that is given more in play).
  void ReserveComponents(size_t count) { components_.reserve(count); }
  void ReserveChildren(size_t count) { children_.reserve(count); }
  template <class T>
  T* GetComponent() const {
    const size_t key = TypeSlot<T>() + 1;
    for (const Found& f : found_)
      if (f.key == key) return static_cast<T*>(f.component);
    T* t = nullptr;
    for (const auto& c : components_)
      if ((t = dynamic_cast<T*>(c.get()))) break;
    found_[nextFound_] = {key, t};
    nextFound_ = (nextFound_ + 1) % found_.size();
    return t;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Calls fn on each of this object's components that is active and enabled, over the list as
  // it stood when the call began (fn may add components): how events reach an object.
  template <class Fn>
  void ForEachActiveComponent(Fn fn) const {
    // Objects have a few components: the snapshot sits on the stack unless there are many.
    constexpr size_t kInline = 16;
    Component* inlineSnapshot[kInline];
    std::vector<Component*> heapSnapshot;
    const size_t n = components_.size();
    Component** snapshot = inlineSnapshot;
    if (n > kInline) {
      heapSnapshot.resize(n);
      snapshot = heapSnapshot.data();
    }
    for (size_t i = 0; i < n; ++i) snapshot[i] = components_[i].get();
    for (size_t i = 0; i < n; ++i)
      if (snapshot[i]->IsActiveAndEnabled()) fn(*snapshot[i]);
  }

  // Calls the handler of that name on every component of this object that has one.
  // An object without such a handler ignores the message. Returns whether any handled it.
  // std::any keeps arguments larger than a pointer on the heap: send those as std::cref.
  bool SendMessage(std::string_view name, const std::any& arg = {});
  // Typed messages: the argument must be of the message's own type (no conversion).
  bool SendMessage(const Message<>& message) { return SendMessage(message.name); }
  template <class A, class V>
  bool SendMessage(const Message<A>& message, const V& arg) {
    static_assert(std::is_same_v<V, A>, "the argument is not of the type the message carries");
    return SendMessage(message.name, std::any(std::cref(arg)));  // held without the heap
  }

  bool IsPendingDestroy() const { return pendingDestroy_; }
  // A copy made ahead by World::PrepareCopies, not yet handed out: state hashes leave it out.
  bool Waiting() const { return waiting_; }
  double DestroyAt() const { return destroyAt_; }

 private:
  friend class World;
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);

  World* world_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // The last few GetComponent answers by type (key: its type slot + 1, 0 unused), dropped when a
  // component is added: a lookup through dynamic_cast compares type names.
  struct Found {
    size_t key = 0;
    Component* component = nullptr;
  };
  mutable std::array<Found, 4> found_{};
  mutable uint8_t nextFound_ = 0;
  bool activeSelf_ = true;
  size_t activeChildren_ = 0;       // children with activeSelf_
  bool activeInHierarchy_ = false;  // becomes true when placed in the world
  bool pendingDestroy_ = false;
  bool dying_ = false;  // being destroyed now: never active again
  double destroyAt_ = 0.0;
  size_t destroyIndex_ = 0;   // its place in the world's pending list while pendingDestroy_
  bool sweepQueued_ = false;  // its children list is to be swept of destroyed objects
  bool waiting_ = false;
};

}  // namespace Engine
