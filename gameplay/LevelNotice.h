#pragma once
#include <string_view>

#include "platform/core/Component.h"

namespace Engine {
class UIText;
}

// A message over every screen for a few seconds of real time (a level that could not be
// loaded). Sits on an object of its own canvas, switched off while nothing is said.
class LevelNotice : public Engine::Component {
 public:
  static constexpr float kShowTime = 4.0f;

  Engine::UIText* txtMessage = nullptr;

  void Show(std::string_view message);

 private:
  Engine::Routine HideLater();
};
