#pragma once
#include "gameplay/PlayerShot.h"

// The shot of weapon Bullet4: flies at half the launch speed and keeps its own art.
class Bullet4 : public PlayerShot {
 public:
  static constexpr int kHitSound = 6;

  // As Bullet::Init, at half of `prSpeed`; the shot's tweens end and its scale resets first.
  void Init(float prDamage, float prSpeed, Engine::Vector3 pos, float rot, float scale = 1.0f);

 protected:
  int HitSound() const override { return kHitSound; }
};
