#pragma once
#include <cstdint>

// The four full-screen panels of scene "Game"; GameManager shows exactly one at a time.
enum class Scene : int32_t {
  HOME = 0,
  SELECTLEVEL = 1,
  GAMEPLAY = 2,
  SHOP = 3,
};
