#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class UIButton;
class UIImage;
class UIText;
}  // namespace Engine

// The level-complete panel. Each showing clears what is left of the level, shows the score,
// keeps the best score under "high", pays half the score in coins and unlocks the next level.
class PanelComplete : public Engine::Component {
 public:
  static constexpr std::string_view TEXT_HIGH = "High Score: ";
  static constexpr std::string_view TEXT_COIN = "Coin: ";

  Engine::UIText* txtScore = nullptr;
  Engine::UIText* txtHighScore = nullptr;
  Engine::UIText* txtCoin = nullptr;
  // The stars this win earned, lit from the first; the others dimmed.
  std::vector<Engine::UIImage*> imgStars;
  // What the stars mean, under them.
  Engine::UIText* txtStars = nullptr;

  // Every action runs after the press animation.
  void ClickHome(Engine::UIButton& pressed);
  // The next level; after the last one, the level map.
  void ClickNext(Engine::UIButton& pressed);
  void ClickRestart(Engine::UIButton& pressed);

  // Buttons on the level map, which is also the number of levels (20 without a map).
  static int LevelCount(Engine::World& world);
  // A star image lit or dimmed.
  static void ShowStar(Engine::UIImage& star, bool lit);
  static std::string_view StarsLine(int stars);

 protected:
  void OnEnable() override;
};
