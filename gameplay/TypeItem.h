#pragma once
#include <cstdint>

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

// Tossed by physics: bounces on the floor and goes once it lies still.
constexpr bool IsTossedItem(TypeItem t) {
  return t == TypeItem::DuiGa || t == TypeItem::Gold || t == TypeItem::Silver || t == TypeItem::ThitGa1 ||
         t == TypeItem::ThitGa2;
}
