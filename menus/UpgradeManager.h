#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class GameObject;
class Transform;
class UIButton;
class UIText;
}  // namespace Engine

// The two permanent upgrade lines of the shop screen. A line at level m (stored under its
// key) offers the step to m + 1 for price[m] and shows "+" value[m]; a line of its own tells
// what the step gives ("x1.2 -> x1.4"). Its bar of ten segments shows (m x 10) / L of them, L
// being the length of its value table. L - 1 is its top level: the value and price are empty,
// the button cannot be pressed, the other line says "MAX" and the bar keeps what it showed.
class UpgradeManager : public Engine::Component {
 public:
  static constexpr int kBarSegments = 10;

  Engine::UIButton* btnUpgradePower = nullptr;
  Engine::UIButton* btnUpgradeMax = nullptr;
  Engine::UIText* txtValueMax = nullptr;
  Engine::UIText* txtValuePower = nullptr;
  Engine::UIText* txtPriceMax = nullptr;
  Engine::UIText* txtPricePower = nullptr;
  Engine::UIText* txtNextMax = nullptr;  // what the next step gives; optional
  Engine::UIText* txtNextPower = nullptr;
  Engine::GameObject* coinMax = nullptr;  // the coin beside the price, hidden at the top
  Engine::GameObject* coinPower = nullptr;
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

  static constexpr const char* kTopText = "MAX";
  // "+" followed by the value in the shortest form that reads back the same ("+1", "+1.25").
  static std::string ValueLabel(float value);
  // "x" followed by the value with one or two decimals ("x1.2", "x2.0", "x1.25").
  static std::string NextText(float value);
  // Segments filled at level m of a line whose value table has `length` entries.
  static int FilledSegments(int m, int length);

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
    Engine::UIText* txtNext;
    Engine::UIText* txtPrice;
    Engine::GameObject* coin;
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
