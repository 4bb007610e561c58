#pragma once
#include <cstdint>

namespace Qelto {

// The news carried by the EventDispatcher. Sound and Music are kept for their numbers; the
// game never posts them.
enum class EventID : int32_t {
  None = 0,
  Coin = 1,
  Sound = 2,
  Music = 3,
  Bullet = 4,
  Disable = 5,
  BulletEnemy = 6,
};

}  // namespace Qelto
