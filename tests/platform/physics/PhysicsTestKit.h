/*
 * Builds small physics scenes and observes the contacts in them. Spawn gives a new object a
 * Collider, shaped by Circle or Box, together with a Recorder that logs each contact as text.
 * Steps then runs the world until enough physics steps have passed, after which Rec gives access
 * to the log.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace Engine::PhysicsTestKit {

// Remembers every contact its object receives, as "trigger:Other" or "collision:Other".
class Recorder : public Component {
 public:
  std::vector<std::string> events;
  std::function<void(Collider&)> onEnter;  // runs inside the callback

  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }

 protected:
  void OnTriggerEnter(Collider& other) override {
    // Logged before the hook runs, so onEnter already finds this contact in events.
    events.push_back("trigger:" + other.gameObject->name);
    if (onEnter) onEnter(other);
  }
  void OnCollisionEnter(Collider& other) override {
    events.push_back("collision:" + other.gameObject->name);
    if (onEnter) onEnter(other);
  }
};

inline ColliderDef Circle(float radius, bool trigger = false) {
  return {.shape = ColliderShape::Circle, .radius = radius, .isTrigger = trigger};
}
inline ColliderDef Box(Vector2 size, bool trigger = false) { return {.size = size, .isTrigger = trigger}; }

inline GameObject* Spawn(World& world, std::string name, Vector2 position, ColliderDef def, int layer = 0) {
  GameObject* o = world.CreateObject(std::move(name));
  o->layer = layer;
  o->transform.localPosition = position;
  o->AddComponent<Collider>(std::move(def));
  o->AddComponent<Recorder>();
  return o;
}

// Dereferences without a check, so the object must carry a Recorder, as those from Spawn do.
inline Recorder& Rec(GameObject* o) { return *o->GetComponent<Recorder>(); }

// Frames until at least `steps` more physics steps have run.
inline void Steps(World& world, int steps) {
  auto* physics = world.GetSystem<PhysicsSystem>();
  uint64_t target = physics->StepCount() + static_cast<uint64_t>(steps);
  // Counts physics steps, not frames. The cap of 1000 frames keeps a stalled simulation from
  // hanging the test; the function then returns without reporting the shortfall.
  for (int i = 0; i < 1000 && physics->StepCount() < target; ++i) world.Frame();
}

}  // namespace Engine::PhysicsTestKit
