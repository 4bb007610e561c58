#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace Engine {
class GameObject;
class UIButton;
class UIText;
struct PointerEvent;
}  // namespace Engine

class PanelGameOver;

// The continue panel, over the game-over panel: the ship comes back for `price` coins or for
// a rewarded video. "No thanks" or a tap on the dim background closes it. Its hint says why
// the ship cannot come back when neither can be had.
class PanelMoreLive : public Engine::Component {
 public:
  static constexpr int kWeaponLossEndless = -3;

  Engine::GameObject* goBg = nullptr;  // the dim background: the panel's own object
  Engine::UIButton* btnBuyCoin = nullptr;
  Engine::UIButton* btnShowVideo = nullptr;
  PanelGameOver* panelGameOver = nullptr;
  Engine::UIText* txtHint = nullptr;
  int price = 500;

  static constexpr const char* kHintOffer = "bring the ship back";
  // Room for the longest hint, whatever the price.
  static constexpr size_t kHintRoom = 64;

  PanelMoreLive();

  // Switches the panel on; buying is offered only when the balance covers the price.
  void ShowPanel();
  // Pay the price and revive; a refused payment revives nothing.
  void Continues();
  // The rewarded video's end: revive when it was watched through and the game-over panel is
  // still waiting for it.
  void MoreLive(bool param);
  // Every action runs after the press animation.
  void ClickBuyCoin(Engine::UIButton& pressed);
  // On Android a rewarded video, when one is available; elsewhere the revive at once.
  void ClickShowVideo(Engine::UIButton& pressed);
  // After the press animation: the panel closes; the game-over panel stays.
  void ClickNoThanks(Engine::UIButton& pressed);
  // The hint: the offer, or what is missing ("500 coins needed") when the coins fall short.
  void RefreshHint();

  // From now on, every frame (also while hidden), btnShowVideo can be pressed exactly when
  // a rewarded video is available. Called once by the scene assembly; ends with the panel.
  void WatchVideo();

 protected:
  void OnPointerClick(const Engine::PointerEvent& event) override;
  void OnDestroy() override;

 private:
  void Revive();

  uint64_t videoWatch_ = 0;
  std::string hint_;
};
