#pragma once
#include <span>

#include "shell/TypeBullet.h"

// One shot of a volley: where it starts relative to the ship's first gun muzzle, the way it
// flies (degrees about the screen axis, 0 = up, positive = to the left), its launch speed and
// its base damage (before the weapon-power upgrade multiplier).
struct ShotEntry {
  float dx = 0.0f;
  float dy = 0.0f;
  float angle = 0.0f;
  float damage = 1.0f;
  float speed = 8.0f;
};

namespace WeaponPatterns {

// Volleys grow with the weapon level up to this size; higher levels and the maximum-weapon
// mode fire this row.
inline constexpr int kMaxVolley = 12;

// The volley size for a weapon level: at least 1, at most kMaxVolley.
int VolleySize(int level, bool maxWeapon);

// The shots of one volley of `weapon` with `volleySize` shots gathered, in launch order.
// Empty for the continuous weapons and for values that are not weapons.
std::span<const ShotEntry> Pattern(TypeBullet weapon, int volleySize);

// Builds every weapon's table now (they are built on first use otherwise), so that the first
// volley of a weapon in play allocates nothing.
void Prepare();

}  // namespace WeaponPatterns
