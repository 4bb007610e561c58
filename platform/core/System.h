#pragma once

namespace Engine {

class GameObject;
class World;

// An engine service driven by the frame loop (input, physics, tweens, drawing, ...).
// The world calls each hook at its place in the frame order:
// input -> pointer events -> physics steps (each with its contacts) -> Start -> Update ->
// frame subscriptions -> delayed calls -> routines -> tweens -> destruction -> draw.
class System {
 public:
  virtual ~System() = default;
  virtual void OnInput() {}
  virtual void OnPointerEvents() {}
  virtual void OnPhysicsStep(float /*dt*/) {}
  virtual void OnTweens(float /*dt*/, float /*unscaledDt*/) {}
  virtual void OnDraw() {}
  // Before an object's memory goes: drop every reference to it.
  virtual void OnObjectDestroyed(GameObject& /*object*/) {}

  World* world = nullptr;
};

}  // namespace Engine
