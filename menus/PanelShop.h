#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class GameObject;
class Transform;
class UIButton;
class UIText;
struct PointerEvent;
}  // namespace Engine

class ItemShop;

// The pre-level shop, opened from the level map when a level is picked: bonuses for the next
// level, bought with coins and sold back at full price before it starts. Selecting an entry
// dims the others behind goBg and shows the buy and sell controls (trnSelect).
class PanelShop : public Engine::Component {
 public:
  // The central box (world units): a tap on the dim area inside it clears the selection,
  // outside it closes the panel.
  static constexpr float kBoxHalfWidth = 3.0f;
  static constexpr float kBoxHalfHeight = 3.1f;

  Engine::UIText* txtCoin = nullptr;
  Engine::GameObject* goBg = nullptr;
  ItemShop* itemSelect = nullptr;
  Engine::Transform* trnSelect = nullptr;
  Engine::UIButton* btnGiam = nullptr;  // sell back
  Engine::UIButton* btnTang = nullptr;  // buy
  // Shown with the buy and sell controls: the selected bonus's name and what it does.
  Engine::UIText* txtName = nullptr;
  Engine::UIText* txtAbout = nullptr;
  // Shown when the level has a kept best run: plays it for the player to watch.
  Engine::UIButton* btnWatch = nullptr;
  Engine::UIText* txtWatch = nullptr;  // what stopped the run watched, if anything

  // Selects the entry, or clears the selection when it is the selected one.
  void SetSelect(ItemShop& item);
  void UnSelect();
  // Count of the selected kind -= v, coins += v * price: -1 buys one, 1 sells one back.
  // Nothing happens without a selection, below a count of 0 or when the coins are refused.
  void ChangeValue(int v);
  // After the press animation: close the panel and play the level picked on the map.
  void ClickStart(Engine::UIButton& pressed);
  // After the press animation: close the panel and stay on the map.
  void ClickClose(Engine::UIButton& pressed);
  void ClickWatch(Engine::UIButton& pressed);
  // A click whose top object is goBg (only while an entry is selected).
  void OnBackgroundClick(const Engine::PointerEvent& event);

  const std::vector<ItemShop*>& Items() const { return items_; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Buy();
  void Sell();
  void RefreshButtons();

  std::vector<ItemShop*> items_;
};
