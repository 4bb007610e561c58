#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace Engine {
class Collider;
}

// The pet's shot: rises at kSpeed to kTopY, or until its first enemy, which takes kDamage.
class BulletPet : public Engine::Component {
 public:
  static constexpr float kSpeed = 10.0f;
  static constexpr float kTopY = 8.0f;
  static constexpr float kDamage = 0.2f;

  void Init(Engine::Vector3 pos);

 protected:
  void OnTriggerEnter(Engine::Collider& other) override;
};
