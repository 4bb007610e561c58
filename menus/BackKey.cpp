/*
 * Turns a press of Escape or Back into a click on the first shown button in the list or, with none
 * shown, into a pause or the quit panel, depending on the scene.
 */
#include "menus/BackKey.h"

#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UIButton.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"

void BackKey::Update() {
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!input || !(input->GetKeyDown(Engine::Key::Escape) || input->GetKeyDown(Engine::Key::Back))) return;
  for (Engine::UIButton* target : targets)
    if (target && target->gameObject->ActiveInHierarchy()) {
      // Stops after one click, so that a press closes only the top panel and does not reach the
      // buttons of the screen under it.
      target->Click();
      return;
    }
  GameManager& game = GameManager::Instance(GetWorld());
  if (game.scene == Scene::GAMEPLAY) {
    GamePlayManager* play = GamePlayManager::Instance(GetWorld());
    const LoadingManager* loading = game.loadManager;
    const bool loadingShown = loading && loading->gameObject->ActiveInHierarchy();
    // A press in any state other than PLAY, such as PAUSE, changes nothing.
    if (play && !loadingShown && LevelRun::Of(GetWorld()).state == StateGame::PLAY &&
        play->IsActiveAndEnabled())
      play->ChangeState(StateGame::PAUSE);
  } else if (game.scene == Scene::HOME && quitPanel) {
    quitPanel->SetActive(true);
  }
}
