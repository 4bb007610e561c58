#pragma once
#include "platform/core/Component.h"

namespace Engine {
class Collider;
}

// A bullet of a boss's shot pattern (the shot-pattern library moves it). It hits the ship on
// every touch and flies on, goes back to its pool once it is farther than kRetireRadius from
// the centre of the field, and vanishes when the player's rocket goes off (BulletEnemy event).
class BulletBoss : public Engine::Component {
 public:
  static constexpr float kRetireRadius = 10.0f;

  bool isScale = false;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(Engine::Collider& other) override;

 private:
  Engine::Routine DisableItem();
};
