#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "shell/TypeBullet.h"

namespace Engine {
class Collider;
}

// What every pooled shot of the ship's gun shares: it flies along its own up axis, leaves
// the field above kTopY or past kSideX on either side (an angled shot would otherwise fly on
// out of sight until it got that high), is caught by a "BulletManager" collider, and delivers its damage to
// the first enemy it touches. Shots go back to their pool (switched off, first sibling) and
// all of them do so when the level is cleared (the Disable event).
class PlayerShot : public Engine::Component {
 public:
  static constexpr float kTopY = 8.0f;
  static constexpr float kSideX = 4.0f;

  float speed = 3.0f;
  float damage = 2.0f;
  TypeBullet idBullet = TypeBullet::Bullet1;

 protected:
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Engine::Collider& other) override;

  // Places the shot at the first gun muzzle plus `offset`, turned by `rotation` degrees,
  // with the damage scaled by the weapon-power upgrade.
  void Launch(float baseDamage, Engine::Vector3 offset, float rotation);
  // The impact sound this shot plays on an enemy.
  virtual int HitSound() const = 0;
};
