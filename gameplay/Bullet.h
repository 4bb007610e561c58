#pragma once
#include <string>
#include <vector>

#include "gameplay/PlayerShot.h"

namespace Engine {
class SpriteRenderer;
}

// The ordinary shot of the three basic weapons; its look follows the weapon that fired it.
class Bullet : public PlayerShot {
 public:
  std::vector<std::string> arrSprite;  // art by TypeBullet number: Bullet1 to Bullet3

  // Launches the shot from the first gun muzzle plus `pos`, turned by `rot` degrees, at
  // `prSpeed`; `prDamage` is the base damage before the weapon-power upgrade. `scale` is
  // accepted for the pattern tables' shape and not used.
  void Init(float prDamage, float prSpeed, Engine::Vector3 pos, float rot, float scale = 1.0f);

 protected:
  void Awake() override;
  int HitSound() const override { return static_cast<int>(idBullet); }

 private:
  Engine::SpriteRenderer* spriteRenderer_ = nullptr;
};
