#pragma once
#include <cstdint>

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

}  // namespace Qelto
