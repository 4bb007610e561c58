#pragma once
#include "enemies/TypeBonus.h"
#include "platform/core/Component.h"
#include "platform/tween/TweenHandle.h"

namespace Engine {
class UIImage;
class UIText;
}  // namespace Engine

// One bonus of the pre-level shop: its icon, price and the count bought for the next level
// (stored under the bonus kind's name). Its button selects it on the panel; a selected entry
// pulses its icon and spins its glow.
class ItemShop : public Engine::Component {
 public:
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseTime = 0.5f;
  static constexpr float kSpinDegrees = 180.0f;
  static constexpr float kSpinTime = 1.0f;

  Engine::UIText* txtCount = nullptr;
  Engine::UIText* txtCoin = nullptr;
  Engine::UIImage* imgEff = nullptr;
  Engine::UIImage* img = nullptr;
  Qelto::TypeBonus type = Qelto::TypeBonus::Bullet1;
  int price = 0;

  // The four display parts: the children named "txtCount", "txtCoin", "imgEff" and "img".
  void FindParts();
  // The stored count of this kind; a negative (damaged) one is logged and stored as 0.
  int Count();
  // The labels: the price, and "x" followed by the stored count.
  void ShowCount();
  // Still: no pulse, no spin, icon at scale 1, glow hidden and upright.
  void SetPause();
  // Pulse and spin, endlessly.
  void SetPlay();
  // The entry's button: after the press animation, select it on the pre-level shop.
  void OnClick();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  Engine::TweenHandle pulse_;
  Engine::TweenHandle spin_;
};
