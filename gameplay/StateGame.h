#pragma once
#include <cstdint>

// The state of the level being played. The ship, the enemies, the meteors and the wave
// sequencer act only while it is PLAY.
enum class StateGame : int32_t {
  LOADING = 0,
  PLAY = 1,
  PAUSE = 2,
  NEXTLEVEL = 3,
  GAMEOVER = 4,
};
