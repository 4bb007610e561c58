#pragma once
#include <cstddef>
#include <string>
#include <string_view>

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
  // After the second game over in a row on one level, while relaxed play is off: a line that
  // says what relaxed play does, and the button that switches it on.
  Engine::UIText* txtRelaxed = nullptr;
  Engine::UIButton* btnRelaxed = nullptr;
  static constexpr int kLossesBeforeOffer = 2;
  static constexpr std::string_view kRelaxedOffer = "Relaxed play: a hit costs a heart, not the game";
  static constexpr std::string_view kRelaxedOn = "Relaxed play is on: RESTART to try it";
  // Room for the longest of the panel's lines, whatever the scores, made with the panel: a
  // game over makes no allocation.
  static constexpr size_t kTextRoom = 64;

  PanelGameOver() { highText_.reserve(kTextRoom); }

  // Every action runs after the press animation.
  void ClickHome(Engine::UIButton& pressed);
  // Opens the continue panel over this one.
  void ClickContinues(Engine::UIButton& pressed);
  void ClickRestart(Engine::UIButton& pressed);
  // Switches relaxed play on (the offer's button).
  void ClickRelaxed(Engine::UIButton& pressed);
  // A won level ends the run of losses.
  void ResetLosses() { lossesInRow_ = 0; }
  int LossesInRow() const { return lossesInRow_; }

 protected:
  void OnEnable() override;

 private:
  void ShowOffer(bool offered);

  int lossLevel_ = 0;
  int lossesInRow_ = 0;
  std::string highText_;
};
