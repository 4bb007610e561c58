#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "shell/NameTable.h"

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

// The kinds by name, as the data files and the state dump write them.
inline constexpr std::string_view kTypeBulletNames[] = {
    "Bullet1", "Bullet2", "Bullet3", "BulletAll", "Power", "BulletLaser", "Bullet4", "Bullet5", "None"};
constexpr std::string_view ToName(TypeBullet kind) { return Qelto::NameIn(kTypeBulletNames, kind); }
constexpr bool FromName(std::string_view name, TypeBullet& kind) {
  return Qelto::ValueIn(kTypeBulletNames, name, kind);
}
static_assert(std::size(kTypeBulletNames) == static_cast<size_t>(TypeBullet::None) + 1, "one name a kind");
