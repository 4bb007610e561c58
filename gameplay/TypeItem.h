#pragma once
#include <cstdint>
#include <string_view>

#include "shell/NameTable.h"

// Kinds of loose objects that fall through the play field: rewards, weapon bonuses and the
// harmful things enemies drop or fire.
enum class TypeItem : int32_t {
  Trung = 0,         // egg; harmful
  DuiGa = 1,         // drumstick; reward
  Shit = 2,          // dropping; harmful
  BonusBullet = 3,   // weapon bonus carrying a TypeBullet
  Gold = 4,          // gold coin; reward
  Silver = 5,        // silver coin; reward
  ThitGa1 = 6,       // chicken meat; reward
  ThitGa2 = 7,       // chicken meat, second look; reward
  BulletSpace = 8,   // enemy bullet that does not move by itself; harmful
  BulletEnemy9 = 9,  // diagonal shot of the Enemy9 kind; harmful
  Hamberger = 10,    // hamburger; reward
};

inline constexpr int kTypeItemCount = 11;

// The kinds by name, as the data files write them; pickup templates carry these names too.
inline constexpr std::string_view kTypeItemNames[kTypeItemCount] = {
    "Trung",   "DuiGa",   "Shit",        "BonusBullet",  "Gold",     "Silver",
    "ThitGa1", "ThitGa2", "BulletSpace", "BulletEnemy9", "Hamberger"};
constexpr std::string_view ToName(TypeItem kind) { return Qelto::NameIn(kTypeItemNames, kind); }
constexpr bool FromName(std::string_view name, TypeItem& kind) {
  return Qelto::ValueIn(kTypeItemNames, name, kind);
}

// Tossed by physics: bounces on the floor and goes once it lies still.
constexpr bool IsTossedItem(TypeItem t) {
  return t == TypeItem::DuiGa || t == TypeItem::Gold || t == TypeItem::Silver || t == TypeItem::ThitGa1 ||
         t == TypeItem::ThitGa2;
}
