#pragma once
#include <functional>

#include "platform/tween/Ease.h"

namespace Engine {

// What happens after each cycle when a tween loops: start over, play back, or carry on
// from where the cycle ended (each cycle adds the change once more).
enum class LoopType { Restart, Yoyo, Incremental };

// How a tween runs. Designated initialisers show only what differs:
//   tweens.Move(*gameObject, {0, 3}, {.duration = 1.2f, .ease = Ease::Linear});
struct TweenDef {
  float duration = 0.5f;  // seconds of one cycle; with speedBased, units (degrees) per second
  float delay = 0.0f;     // seconds before the tween starts and reads its start value
  Ease ease = Ease::OutQuad;
  int loops = 1;  // cycles to play; -1 forever
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;                  // real time instead of game time: runs while the game is frozen
  bool speedBased = false;                // duration is a speed; the time follows the distance to cover
  std::function<void()> onUpdate = {};    // after every step that applied a value
  std::function<void()> onComplete = {};  // after the final value; never for a killed tween
};

}  // namespace Engine
