#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class Transform;
class UIButton;
class UIText;
}  // namespace Engine

// The two permanent upgrade lines of the shop screen. A line at level m (stored under its
// key) offers the step to m + 1 for price[m] and shows value[m]; its bar fills m * 10 / L of
// ten segments, L being the length of its value table, and L - 1 is its top level.
class UpgradeManager : public Engine::Component {
 public:
  static constexpr int kBarSegments = 10;

  Engine::UIButton* btnUpgradePower = nullptr;
  Engine::UIButton* btnUpgradeMax = nullptr;
  Engine::UIText* txtValueMax = nullptr;
  Engine::UIText* txtValuePower = nullptr;
  Engine::UIText* txtPriceMax = nullptr;
  Engine::UIText* txtPricePower = nullptr;
  Engine::Transform* trnPerPower = nullptr;
  Engine::Transform* trnPerMax = nullptr;
  std::array<std::string, 2> spritePer{"shop_bar_empty", "shop_bar_full"};

  // Reload one line from the store and the configuration.
  void LoadPower();
  void LoadMax();
  // Press animation, then: if the line is below its top level and the balance covers the
  // price, pay it and store the next level; both lines are reloaded either way.
  void ClickUpgradePower();
  void ClickUpgradeMax();

  int PricePower() const { return pricePower_; }
  int PriceMax() const { return priceMax_; }
  float ValuePower() const { return valuePower_; }
  float ValueMax() const { return valueMax_; }

  // "+" followed by the value in its shortest form ("+1.2", "+2").
  static std::string ValueText(float value);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  struct Line {
    std::string_view key;
    int lowest;  // the level a line starts at
    const std::vector<int>& prices;
    const std::vector<float>& values;
    Engine::UIButton* button;
    Engine::UIText* txtValue;
    Engine::UIText* txtPrice;
    Engine::Transform* bar;
    int& price;
    float& value;
  };
  Line PowerLine();
  Line MaxLine();
  void Load(const Line& line);
  void DrawBar(const Line& line, int filled);
  void Upgrade(const Line& line);
  void Buy(bool power);

  int priceMax_ = 0;
  int pricePower_ = 0;
  float valueMax_ = 0.0f;
  float valuePower_ = 0.0f;
};
