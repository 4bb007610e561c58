#pragma once
#include <cstdint>
#include <string_view>

#include "shell/NameTable.h"

namespace Qelto {

// Kind of a wave cell. The number is the index into the loader's enemy templates, or for the
// three meteor kinds into its meteor templates.
enum class TypeEnemy : int32_t {
  Enemy1 = 0,
  Enemy2 = 1,
  Enemy3 = 2,
  Enemy4 = 3,
  Enemy5 = 4,
  Enemy6 = 5,
  Enemy7 = 6,
  Enemy8 = 7,
  Enemy9 = 8,
  Enemy10 = 9,
  Enemy11 = 10,
  ThienThach1 = 11,
  ThienThach2 = 12,
  ThienThach3 = 13,
  Enemy12 = 14,
  Enemy13 = 15,
  Enemy14 = 16,
  Enemy15 = 17,
  Enemy16 = 18,
  Enemy17 = 19,
  Enemy18 = 20,
};

inline constexpr int kTypeEnemyCount = 21;

// The kinds by name, as level files write them; the enemy and meteor templates carry them too.
inline constexpr std::string_view kTypeEnemyNames[kTypeEnemyCount] = {
    "Enemy1",  "Enemy2",  "Enemy3",  "Enemy4",  "Enemy5",      "Enemy6",      "Enemy7",
    "Enemy8",  "Enemy9",  "Enemy10", "Enemy11", "ThienThach1", "ThienThach2", "ThienThach3",
    "Enemy12", "Enemy13", "Enemy14", "Enemy15", "Enemy16",     "Enemy17",     "Enemy18"};
constexpr std::string_view ToName(TypeEnemy kind) { return NameIn(kTypeEnemyNames, kind); }
constexpr bool FromName(std::string_view name, TypeEnemy& kind) {
  return ValueIn(kTypeEnemyNames, name, kind);
}

// Kinds whose templates behave in a special way; the shipped levels rely on these numbers.
inline constexpr TypeEnemy kMissileKind = TypeEnemy::Enemy12;  // attacks with a homing missile
inline constexpr TypeEnemy kBarrierKind = TypeEnemy::Enemy18;  // the barrier, cracked at half health

// Birds that drop coins when destroyed.
constexpr bool IsCoinKind(TypeEnemy type) { return type >= TypeEnemy::Enemy1 && type <= TypeEnemy::Enemy3; }

constexpr bool IsMeteorKind(TypeEnemy type) {
  return type == TypeEnemy::ThienThach1 || type == TypeEnemy::ThienThach2 || type == TypeEnemy::ThienThach3;
}

}  // namespace Qelto
