#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace Engine {
class UIButton;
class UIImage;
}  // namespace Engine

// The pause panel over a level: resume, restart, or leave for the home screen. It shows the
// sound and music switches as they stand.
class PanelPause : public Engine::Component {
 public:
  Engine::UIImage* checkSound = nullptr;
  Engine::UIImage* checkMusic = nullptr;

  // Every action runs after the press animation.
  void ClickResume(Engine::UIButton& pressed);
  void ClickAgain(Engine::UIButton& pressed);
  void ClickMenu(Engine::UIButton& pressed);
  // The switches answer at once and show their new state on their own image.
  void ClickSound(Engine::UIButton& pressed);
  void ClickMusic(Engine::UIButton& pressed);

  // From now on, the window losing focus during play pauses the level as the pause button
  // does. Called once by the scene assembly; ends with the panel.
  void WatchFocus();

  // Shared by the in-level panels. Restart: hide the panel, clear the level and start it
  // again, and put the ship back; the level number stays. A daily run restarted is an
  // ordinary endless run from then on.
  static void RestartLevel(Engine::Component& panel);
  // Hide the panel and go home; an endless run pays half its score in coins on the way.
  static void LeaveToHome(Engine::Component& panel);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  uint64_t focusWatch_ = 0;
};
