/*
 * Keeps the shop texts of the bonuses in a fixed array and looks them up by enum value.
 */
#include "menus/BonusInfo.h"

#include <array>

namespace {

// In the order of TypeBonus.
constexpr std::array<BonusInfo, Qelto::kTypeBonusCount> kInfo{{
    {"FAN SHOT", "a widening fan of fast shots"},
    {"HEAVY SHOT", "slow shots that hit hard"},
    {"RAPID SHOT", "very fast light shots"},
    {"POWER UP", "the weapon starts a level higher"},
    {"MAX WEAPON", "the strongest volley for 5 seconds"},
    {"LASER", "a beam that burns what it touches"},
    {"CANNON", "one heavy shot that spreads as it grows"},
    {"ORB STREAM", "a stream of sparks that burn"},
    {"ROCKET", "one more rocket to clear the screen"},
}};

}  // namespace

const BonusInfo& BonusInfo::Of(Qelto::TypeBonus type) {
  const auto i = static_cast<size_t>(type);
  // A negative value became a huge unsigned number in the cast, so this one comparison covers both
  // ends; anything out of range gets the first entry, FAN SHOT.
  return kInfo[i < kInfo.size() ? i : 0];
}
