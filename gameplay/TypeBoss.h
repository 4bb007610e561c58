#pragma once
#include <cstdint>
#include <string_view>

#include "shell/NameTable.h"

namespace Qelto {

// Which boss template a boss level brings in (index into the loader's boss templates).
enum class TypeBoss : int32_t {
  Boss1 = 0,
  Boss2 = 1,
  Boss3 = 2,
  Boss4 = 3,
  Boss5 = 4,
  Boss6 = 5,
  Boss7 = 6,
};

inline constexpr int kTypeBossCount = 7;

// The kinds by name, as level files write them; the boss templates carry them too.
inline constexpr std::string_view kTypeBossNames[kTypeBossCount] = {"Boss1", "Boss2", "Boss3", "Boss4",
                                                                    "Boss5", "Boss6", "Boss7"};
constexpr std::string_view ToName(TypeBoss kind) { return NameIn(kTypeBossNames, kind); }
constexpr bool FromName(std::string_view name, TypeBoss& kind) { return ValueIn(kTypeBossNames, name, kind); }

}  // namespace Qelto
