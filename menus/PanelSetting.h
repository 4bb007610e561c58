#pragma once
#include "platform/core/Component.h"

namespace Engine {
class UIButton;
class UIImage;
}  // namespace Engine

// The settings panel of the home screen: the sound, music, screen-shake and relaxed-play
// switches.
class PanelSetting : public Engine::Component {
 public:
  Engine::UIImage* checkSound = nullptr;
  Engine::UIImage* checkMusic = nullptr;
  Engine::UIImage* checkShake = nullptr;
  Engine::UIImage* checkRelaxed = nullptr;

  // The switches answer at once, without the press animation, and show their new state on
  // the pressed button's own image.
  void ClickSound(Engine::UIButton& pressed);
  void ClickMusic(Engine::UIButton& pressed);
  void ClickShake(Engine::UIButton& pressed);
  void ClickRelaxed(Engine::UIButton& pressed);
  // After the press animation, the panel closes.
  void ClickExit(Engine::UIButton& pressed);

 protected:
  void OnEnable() override;
};
