#pragma once
#include "platform/core/Component.h"

// The entry of the program, alone in scene "Init": makes a stand-in game manager (so that
// nothing finds the manager missing) and switches to scene "Game", which discards it.
class InitGame : public Engine::Component {
 public:
  static constexpr const char* kGameScene = "Game";

 protected:
  void Awake() override;
  void Start() override;
};
