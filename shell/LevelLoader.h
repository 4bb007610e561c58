#pragma once

// What the shell asks of the level loader of the in-level screen: build the level numbered
// GameManager::level once the loading bar is full, and clear the level when play is left.
class LevelLoader {
 public:
  virtual ~LevelLoader() = default;
  virtual void Init() = 0;
  virtual void ResetData() = 0;
};
