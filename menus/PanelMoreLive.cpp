/*
 * Brings the ship back after a game over, for coins or for a rewarded video. Both ways end in
 * Revive, which closes the two panels before it touches the game. A frame subscription keeps the
 * video button in step with availability, and the hint is composed from that button's state and
 * the coin balance, so it has to be refreshed when either changes.
 */
#include "menus/PanelMoreLive.h"

#include "ads/AdsManager.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerShip.h"
#include "menus/PanelGameOver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Pointer.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

PanelMoreLive::PanelMoreLive() { hint_.reserve(kHintRoom); }

void PanelMoreLive::ShowPanel() {
  gameObject->SetActive(true);
  if (btnBuyCoin) btnBuyCoin->interactable = GameManager::Instance(GetWorld()).coin >= price;
  RefreshHint();
}

void PanelMoreLive::RefreshHint() {
  if (!txtHint) return;
  const bool coins = GameManager::Instance(GetWorld()).coin >= price;
  // A missing video button counts as no video. With 300 coins, a price of 500 and no video, the
  // hint reads "500 coins needed; no video to watch now".
  const bool video = btnShowVideo && btnShowVideo->interactable;
  // Composed in room made ahead: a game over makes no allocation.
  if (coins) {
    hint_.assign(kHintOffer);
  } else {
    hint_.assign(std::to_string(price));
    hint_.append(" coins needed");
    hint_.append(video ? ", or watch a video" : "; no video to watch now");
  }
  txtHint->SetText(hint_);
}

void PanelMoreLive::Continues() {
  GameManager& manager = GameManager::Instance(GetWorld());
  // Checked again at payment, whatever state the button shows; a balance equal to the price is
  // enough.
  if (manager.coin < price) return;
  manager.ChangeCoin(-price);
  Revive();
}

void PanelMoreLive::MoreLive(bool param) {
  // The video may end after the player has left the game-over panel (home, restart).
  if (!param || !panelGameOver || !panelGameOver->gameObject->ActiveInHierarchy()) return;
  Revive();
}

void PanelMoreLive::Revive() {
  // Both panels close even when there is no play manager to revive.
  gameObject->SetActive(false);
  if (panelGameOver) Qelto::Extensions::Hide(*panelGameOver);
  GamePlayManager* play = GamePlayManager::Instance(GetWorld());
  if (!play) return;
  // PanelComplete reads this count when it works out the stars.
  ++play->continues;
  play->SetBullet(GameManager::Instance(GetWorld()).isEndless ? kWeaponLossEndless : 0);
  // The hearts are gone when the game is over: a continue brings one back with the ship, so
  // the HUD never shows none while the ship flies.
  if (play->health < 1) play->SetHealth(1 - play->health);
  if (play->ship) play->ship->OnInit();
}

void PanelMoreLive::ClickBuyCoin(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { Continues(); });
}

void PanelMoreLive::ClickShowVideo(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    Engine::World& world = GetWorld();
    if (!AdsManager::IsAndroid(world)) {
      MoreLive(true);
      return;
    }
    // Asked again after the press animation, since the video may have gone meanwhile; then the
    // press does nothing.
    if (AdsManager::RewardedVideoAvailable(world))
      AdsManager::ShowRewardedVideo(world, [this](bool completed) { MoreLive(completed); });
  });
}

void PanelMoreLive::ClickNoThanks(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { gameObject->SetActive(false); });
}

void PanelMoreLive::WatchVideo() {
  // A nonzero id means the watch is running, so a repeated call adds no second one.
  if (videoWatch_) return;
  Engine::World& world = GetWorld();
  videoWatch_ = world.SubscribeFrame([this, &world] {
    if (!btnShowVideo) return;
    const bool available = AdsManager::RewardedVideoAvailable(world);
    // The hint is composed again only when availability changes, not on every frame.
    if (available == btnShowVideo->interactable) return;
    btnShowVideo->interactable = available;
    RefreshHint();
  });
}

void PanelMoreLive::OnDestroy() {
  // The subscription's callback holds this panel, so it must end before the panel does.
  if (videoWatch_) GetWorld().Unsubscribe(videoWatch_);
  videoWatch_ = 0;
}

void PanelMoreLive::OnPointerClick(const Engine::PointerEvent& event) {
  auto* ui = GetWorld().GetSystem<Engine::UISystem>();
  Engine::UINode* top = ui ? ui->NodeAt(event.canvas) : nullptr;
  // Only a click whose topmost node is the background itself closes the panel; one on a button or
  // text lying over it does not.
  if (goBg && top && top->gameObject == goBg) gameObject->SetActive(false);
}
