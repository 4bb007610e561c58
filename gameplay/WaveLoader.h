#pragma once
#include "shell/LevelLoader.h"

// What the level state machine asks of the level loader besides the shell's Init and
// ResetData. The loader's component implements it and the scene assembly hands it to
// GamePlayManager::loadMap.
class WaveLoader : public LevelLoader {
 public:
  // Endless mode: once the level's last wave is over, goes straight on to the next level.
  virtual void NextMap() = 0;
};
