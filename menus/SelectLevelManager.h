#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class GameObject;
class Transform;
class UIButton;
class UIScrollView;
class UIText;
}  // namespace Engine

class Lines;
class PanelShop;

// The level-select map: one button per level (index i shows level i + 1) along a path.
// Levels 1 to the stored "max" can be played; the highest of them carries the highlight
// goEff and pulses. Picking a level stores it under "level" and opens the pre-level shop.
class SelectLevelManager : public Engine::Component {
 public:
  static constexpr float kPulseScale = 1.1f;
  static constexpr float kPulseTime = 0.8f;

  Engine::UIText* txtCoin = nullptr;
  PanelShop* panelShop = nullptr;
  std::vector<Engine::UIButton*> btnLevels;
  Engine::Transform* trnContent = nullptr;
  Engine::GameObject* goEff = nullptr;
  Lines* lines = nullptr;
  // The map's scroll view: every showing centres it on the highest unlocked level. The mouse
  // wheel and the Up and Down keys scroll it too, while no panel is over it.
  Engine::UIScrollView* scroll = nullptr;
  static constexpr float kWheelStep = 120.0f;  // canvas units per notch
  static constexpr float kKeySpeed = 900.0f;   // canvas units per real second
  // Art of a level button, unlocked and locked.
  const char* spriteOpen = "map_level_open";
  const char* spriteLocked = "map_level_locked";

  // btnLevels: the children of trnContent that carry a button, in child order.
  void CollectButtons();
  int LevelCount() const { return static_cast<int>(btnLevels.size()); }
  // The stored "max" (1 when absent), kept within 1 to the number of levels: a damaged
  // value is logged with its key and stored back clamped.
  int StoredMax();

  // A level was won: levels up to GameManager::level + 1 (at most the last) are unlocked.
  // Replaying an older level never lowers "max".
  void SetNextLevel();
  // The level buttons: after the press animation, pick the level printed on the button.
  void OnClickButton(Engine::UIButton& button);
  // After the press animation, back to the home screen.
  void ClickBack(Engine::UIButton& pressed);
  // Button `index` and the ones before it can be pressed, the others not.
  void SetUnlocked(int count);
  // Under each won level's button (its child "Stars"), the best stars won there.
  void ShowStars();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Highlight(int index);
  void CentreOn(Engine::UIButton& button);

  Engine::UIButton* pulsing_ = nullptr;
};
