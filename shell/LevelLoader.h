#pragma once

// What the shell asks of the level loader of the in-level screen: build the level numbered
// GameManager::level once the loading bar is full, and clear the level when play is left.
class LevelLoader {
 public:
  virtual ~LevelLoader() = default;
  virtual void Init() = 0;
  // Called on a quiet frame of the loading screen, before Init: reads ahead what Init needs
  // without changing play (the level file), so that the frame play begins stays short.
  virtual void Prepare() {}
  virtual void ResetData() = 0;
  // The same level again from its start, at once (a panel's restart button).
  virtual void Restart() {
    ResetData();
    Init();
  }
};
