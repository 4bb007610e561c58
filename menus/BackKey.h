#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class GameObject;
class UIButton;
}  // namespace Engine

// The desktop's Esc and the phone's back key. The first shown button of `targets` (the top
// panel's way back: close, no, resume, back) is clicked as a press would; with none shown,
// play pauses as it does when the window loses focus (not while the level loads), and the
// home screen asks to quit.
class BackKey : public Engine::Component {
 public:
  // A panel's button before the buttons of the screen under it.
  std::vector<Engine::UIButton*> targets;
  Engine::GameObject* quitPanel = nullptr;  // on the home screen: "quit the game?"

 protected:
  void Update() override;
};
