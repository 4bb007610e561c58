#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/System.h"
#include "platform/core/World.h"

namespace Qelto {

// What the game keeps once per world: the one manager of each kind that registered itself,
// and the state of a run that outlives the scene's objects. Two worlds alive side by side
// share none of it. Reached with WorldRegistry::Of(world).
class WorldRegistry : public Engine::System {
 public:
  // The world's registry, added on first use.
  static WorldRegistry& Of(Engine::World& world) {
    if (auto* registry = world.GetSystem<WorldRegistry>()) return *registry;
    return *world.AddSystem<WorldRegistry>();
  }
  // The registered T of `world`, or nullptr.
  template <class T>
  static T* Find(const Engine::World& world) {
    const auto* registry = world.GetSystem<WorldRegistry>();
    return registry ? registry->Registered<T>() : nullptr;
  }

  template <class T>
  T* Registered() const {
    auto it = objects_.find(std::type_index(typeid(T)));
    return it == objects_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // A later one takes the place of an earlier one.
  template <class T>
  void Register(T* object) {
    objects_[std::type_index(typeid(T))] = object;
  }
  // Only the registered one leaves its place.
  template <class T>
  void Unregister(const T* object) {
    auto it = objects_.find(std::type_index(typeid(T)));
    if (it != objects_.end() && it->second == object) objects_.erase(it);
  }
  // Takes a component out of its world's registry when it is the registered one. A component
  // never put on an object has no world, and nothing to take out.
  template <class T>
  static void Leave(const T* component) {
    if (!component->gameObject) return;
    if (auto* registry = component->GetWorld().template GetSystem<WorldRegistry>())
      registry->Unregister(component);
  }

  // The world's one T, with its first values on first use.
  template <class T>
  T& State() {
    std::shared_ptr<void>& slot = states_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  std::unordered_map<std::type_index, void*> objects_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace Qelto
