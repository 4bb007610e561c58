#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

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
  // What the stars mean, under them; after WATCH, what stopped the run watched, if anything.
  Engine::UIText* txtStars = nullptr;
  // After a new best whose run is kept, WATCH plays it, beside a narrower NEXT.
  Engine::UIButton* btnNext = nullptr;
  Engine::UIButton* btnWatch = nullptr;
  struct Place {
    Engine::Vector2 at;
    Engine::Vector2 size;
  };
  Place nextAlone;
  Place nextBesideWatch;

  // Every action runs after the press animation.
  void ClickHome(Engine::UIButton& pressed);
  // The next level; after the last one, the level map.
  void ClickNext(Engine::UIButton& pressed);
  void ClickRestart(Engine::UIButton& pressed);
  // Plays the new best's run; the panel stays up.
  void ClickWatch(Engine::UIButton& pressed);

  // Buttons on the level map, which is also the number of levels (20 without a map).
  static int LevelCount(Engine::World& world);
  // A star image lit or dimmed.
  static void ShowStar(Engine::UIImage& star, bool lit);
  static std::string_view StarsLine(int stars);

 protected:
  void OnEnable() override;

 private:
  void ShowWatch(bool shown);
};
