#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace Engine {
class GameObject;
class UIButton;
struct PointerEvent;
}  // namespace Engine

class PanelGameOver;

// The continue panel, over the game-over panel: the ship comes back for `price` coins or for
// a rewarded video. A tap on the dim background closes it.
class PanelMoreLive : public Engine::Component {
 public:
  static constexpr int kWeaponLossEndless = -3;

  Engine::GameObject* goBg = nullptr;  // the dim background: the panel's own object
  Engine::UIButton* btnBuyCoin = nullptr;
  Engine::UIButton* btnShowVideo = nullptr;
  PanelGameOver* panelGameOver = nullptr;
  int price = 500;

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

  // From now on, every frame (also while hidden), btnShowVideo can be pressed exactly when
  // a rewarded video is available. Called once by the scene assembly; ends with the panel.
  void WatchVideo();

 protected:
  void OnPointerClick(const Engine::PointerEvent& event) override;
  void OnDestroy() override;

 private:
  void Revive();

  uint64_t videoWatch_ = 0;
};
