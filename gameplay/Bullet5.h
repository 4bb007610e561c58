#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsSystem.h"

namespace Engine {
class Collider;
class ParticleEmitter;
}  // namespace Engine

// The orb weapon: a particle stream from the ship whose particles burn what they touch.
// Which colliders they can touch is `collisionMask` (the particles' collision layers).
class Bullet5 : public Engine::Component {
 public:
  static constexpr int kHitSound = 7;
  static constexpr size_t kTouchedRoom = 64;  // colliders under one particle, kept between hits

  // The room is made with the weapon, not when the orb is first fired.
  Bullet5() { touched_.reserve(kTouchedRoom); }

  Engine::ParticleEmitter* effBullet = nullptr;
  uint32_t collisionMask = Engine::kAllLayers;

  // Sets the orb's emission rate for the weapon level and returns the damage per particle.
  float GetDamage();

 protected:
  void Awake() override;

 private:
  bool ParticleHit(Engine::Vector2 position, float radius);

  std::vector<Engine::Collider*> touched_;
};
