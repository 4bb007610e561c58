#pragma once
#include <string_view>

#include "enemies/TypeBonus.h"

// What each pre-level bonus is called and does, as the bonus shop tells the player.
struct BonusInfo {
  std::string_view name;
  std::string_view about;  // one line

  static const BonusInfo& Of(Qelto::TypeBonus type);
};
