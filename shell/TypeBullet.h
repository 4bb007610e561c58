#pragma once
#include <cstdint>

// Weapon kinds, and the payload of the Bullet event: BulletAll raises the weapon level by one,
// Power turns on the maximum weapon for a while, None does nothing.
enum class TypeBullet : int32_t {
  Bullet1 = 0,
  Bullet2 = 1,
  Bullet3 = 2,
  BulletAll = 3,
  Power = 4,
  BulletLaser = 5,
  Bullet4 = 6,
  Bullet5 = 7,
  None = 8,
};
