#pragma once
#include "platform/core/Component.h"

namespace Engine {
class UIButton;
class UIText;
}  // namespace Engine

class PanelMoreLive;

// The game-over panel: the score and the best score (a lost level never changes it), home,
// restart, and outside endless mode the continue panel.
class PanelGameOver : public Engine::Component {
 public:
  Engine::UIText* txtScore = nullptr;
  Engine::UIText* txtHighScore = nullptr;
  PanelMoreLive* moreLive = nullptr;
  Engine::UIButton* btnMoreLive = nullptr;

  // Every action runs after the press animation.
  void ClickHome(Engine::UIButton& pressed);
  // Opens the continue panel over this one.
  void ClickContinues(Engine::UIButton& pressed);
  void ClickRestart(Engine::UIButton& pressed);

 protected:
  void OnEnable() override;
};
