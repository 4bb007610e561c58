#pragma once
#include <cstdint>
#include <string_view>

#include "shell/NameTable.h"

namespace Qelto {

// Pre-level bonuses bought in the shop. Each value pairs with the weapon type of the same
// number; Rocket is counted as rockets instead.
enum class TypeBonus : int32_t {
  Bullet1 = 0,
  Bullet2 = 1,
  Bullet3 = 2,
  BulletAll = 3,
  Upgrade = 4,
  Bullet5 = 5,
  Bullet6 = 6,
  Bullet7 = 7,
  Rocket = 8,
};

inline constexpr int kTypeBonusCount = 9;
// The most of one kind the shop sells for the next level. A stored count is never trusted
// beyond it: each one becomes a pickup (or a rocket) when the level starts.
inline constexpr int kMaxBonusCount = 20;

// The kinds by name; each name is also the kind's settings-store key.
inline constexpr std::string_view kTypeBonusNames[kTypeBonusCount] = {
    "Bullet1", "Bullet2", "Bullet3", "BulletAll", "Upgrade", "Bullet5", "Bullet6", "Bullet7", "Rocket"};
constexpr std::string_view ToName(TypeBonus kind) { return NameIn(kTypeBonusNames, kind); }
constexpr bool FromName(std::string_view name, TypeBonus& kind) {
  return ValueIn(kTypeBonusNames, name, kind);
}

}  // namespace Qelto
