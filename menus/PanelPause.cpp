/*
 * Runs the pause panel's buttons and pauses the level when the window loses focus. Resume, restart
 * and home go through Extensions::Click and hide the panel first; the last two are static and take
 * any panel, so other panels can share them. WatchFocus() and OnDestroy() are a pair tied by
 * focusWatch_, where 0 means no subscription.
 */
#include "menus/PanelPause.h"

#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayerShip.h"
#include "menus/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/LevelLoader.h"
#include "shell/LoadingManager.h"

void PanelPause::OnEnable() {
  GameManager& manager = GameManager::Instance(GetWorld());
  // Index 0 holds the picture for off and index 1 the one for on.
  if (checkSound) checkSound->sprite = manager.checks[manager.sound ? 1 : 0];
  if (checkMusic) checkMusic->sprite = manager.checks[manager.music ? 1 : 0];
}

void PanelPause::ClickResume(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    Qelto::Extensions::Hide(*this);
    // With no GamePlayManager in the world there is no ResumePlay() to call, so the run state is
    // put back to PLAY directly.
    if (GamePlayManager* level = GamePlayManager::Instance(GetWorld()))
      level->ResumePlay();
    else
      LevelRun::Of(GetWorld()).state = StateGame::PLAY;
  });
}

void PanelPause::ClickAgain(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { RestartLevel(*this); });
}

void PanelPause::ClickMenu(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { LeaveToHome(*this); });
}

void PanelPause::ClickSound(Engine::UIButton& pressed) {
  GameManager::Instance(GetWorld()).ChangeSound(pressed.gameObject->GetComponent<Engine::UIImage>());
}

void PanelPause::ClickMusic(Engine::UIButton& pressed) {
  GameManager::Instance(GetWorld()).ChangeMusic(pressed.gameObject->GetComponent<Engine::UIImage>());
}

void PanelPause::WatchFocus() {
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!input || focusWatch_) return;
  // The callback captures the world and not the panel, and looks both managers up at each focus
  // change, so it holds no manager pointer that could go stale.
  focusWatch_ = input->SubscribeFocus([&world = GetWorld()](bool focused) {
    GamePlayManager* play = GamePlayManager::Instance(world);
    const GameManager* game = GameManager::Registered(world);
    // Gaining focus, another scene, or a level that is not in PLAY (already paused, say) leaves
    // the state alone.
    if (focused || !play || !game || game->scene != Scene::GAMEPLAY ||
        LevelRun::Of(world).state != StateGame::PLAY || !play->IsActiveAndEnabled())
      return;
    play->ChangeState(StateGame::PAUSE);
  });
}

void PanelPause::OnDestroy() {
  if (!focusWatch_) return;
  if (auto* input = GetWorld().GetSystem<Engine::InputSystem>()) input->UnsubscribeFocus(focusWatch_);
  focusWatch_ = 0;
}

void PanelPause::RestartLevel(Engine::Component& panel) {
  Qelto::Extensions::Hide(panel);
  GameManager& manager = GameManager::Instance(panel.GetWorld());
  // A restart plays on from the field as the first try left it, not from the day's seed: it is
  // no longer the day's game, so it goes on as an ordinary endless run (its corner label goes,
  // its score is not the day's best).
  manager.isDaily = false;
  if (manager.loadManager && manager.loadManager->loadMap) manager.loadManager->loadMap->Restart();
  GamePlayManager* level = GamePlayManager::Instance(panel.GetWorld());
  if (level && level->ship) level->ship->OnInit();
}

void PanelPause::LeaveToHome(Engine::Component& panel) {
  Qelto::Extensions::Hide(panel);
  GameManager& manager = GameManager::Instance(panel.GetWorld());
  GamePlayManager* level = GamePlayManager::Instance(panel.GetWorld());
  if (manager.isEndless && level) {
    // Comes before the payout, which a negative balance would make ChangeCoin() refuse.
    RepairCoin(manager);
    // Integer division drops the odd point: a score of 125 pays 62 coins, a score of 1 pays none.
    manager.ChangeCoin(level->score / 2);
  }
  manager.ChangeState(Scene::HOME);
}
