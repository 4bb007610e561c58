#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsSystem.h"

namespace Engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace Engine

// The laser weapon: a beam from the ship straight up that stops at the first collider of
// `layerMask` within kRange and burns it every kBurnInterval of real time while it is an enemy.
class BulletLaser : public Engine::Component {
 public:
  static constexpr float kRange = 12.0f;      // the beam body at y scale 1
  static constexpr float kFlashInset = 0.3f;  // the beam ends this short of what it hits
  static constexpr int kHitSound = 5;
  static constexpr double kBurnInterval = 1.0 / 60.0;  // real seconds between two burns

  Engine::GameObject* goEff = nullptr;  // the flash where the beam hits
  uint32_t layerMask = Engine::kAllLayers;
  std::optional<Engine::RaycastHit> hit;     // this frame's beam test
  float damage = 5.0f;                       // per burn
  Engine::SpriteRenderer* render = nullptr;  // the beam's art; its texture scrolls
  Engine::Transform* trnRender = nullptr;    // y scale: the beam's length
  Engine::Transform* trnBullet = nullptr;    // x scale: the beam's width

  // Sets the beam's width for the weapon level and returns the damage per burn.
  float GetDamage();

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The beam test: sizes the beam and places its flash; returns what it hits first, if any.
  const Engine::GameObject* Cast();
  // One burn of what the beam touches: an enemy takes the damage.
  void Burn(const Engine::GameObject& target);

  // A frame time a hair short of the interval still burns once: frame times are rounded.
  static constexpr double kBurnSlack = 1e-6;
  double burnTime_ = 0.0;  // real time touching since the last burn
};
