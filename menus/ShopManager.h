#pragma once
#include <array>
#include <string_view>

#include "enemies/TypeBonus.h"
#include "platform/core/Component.h"

namespace Engine {
class UIButton;
class UIText;
class World;
}  // namespace Engine

class GameManager;

// The tunable prices of the menus, read from data/Shop.json.
struct ShopPrices {
  static constexpr int kDefaultBonusPrice = 100;
  static constexpr int kDefaultRevivePrice = 500;

  std::array<int, Qelto::kTypeBonusCount> bonus{};  // by TypeBonus number
  int revive = kDefaultRevivePrice;                 // a continue on the game-over panel

  ShopPrices() { bonus.fill(kDefaultBonusPrice); }
  int Of(Qelto::TypeBonus type) const { return bonus[static_cast<size_t>(type)]; }

  // Faults (missing file, unknown bonus, a price that is not a whole number of coins from 0
  // up) are logged with the file and field; those prices keep their defaults.
  static ShopPrices Load(std::string_view resource = "Shop");
};

// A stored integer the menus own, kept inside [min, max]: a value outside is logged with its
// key and stored back clamped, so a damaged store neither crashes nor loses progress. An
// absent key reads as `fallback` and is not written.
int ReadStoredInt(Engine::World& world, std::string_view key, int min, int max, int fallback = 0);
// A negative balance (a damaged "coin") would refuse every later change; it is set to 0.
void RepairCoin(GameManager& manager);

// The shop screen: the coin balance and the way back home; the upgrade lines are its
// UpgradeManager's.
class ShopManager : public Engine::Component {
 public:
  Engine::UIText* txtCoin = nullptr;

  // After the press animation, back to the home screen.
  void ClickBack(Engine::UIButton& pressed);

 protected:
  void Awake() override;
  void OnEnable() override;
};
