/*
 * Shows a bobbing finger under the ship until the player takes hold of it. Update first looks for
 * that press, then for the moment to appear, and last moves the finger, so a frame that dismisses
 * the hint does nothing more.
 */
#include "gameplay/FirstLevelHint.h"

#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UINode.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

bool FirstLevelHint::Due(Engine::World& world) {
  const GameManager& manager = GameManager::Instance(world);
  Engine::SettingsStore& store = Engine::Services::Of(world).Store();
  return manager.level == 1 && !manager.isEndless && store.GetInt(StoreKeys::kMax, 1) <= 1 &&
         store.GetInt(StoreKeys::kHint) != 1;
}

// Hides without storing anything, so a level left before the press still owes the hint.
void FirstLevelHint::OnDisable() { Hide(); }

void FirstLevelHint::Hide() {
  showing_ = false;
  if (overlay) overlay->SetActive(false);
}

void FirstLevelHint::Update() {
  Engine::World& world = GetWorld();
  if (!ship || !overlay) return;
  const LevelRun& run = LevelRun::Of(world);
  if (showing_ && ship->Held()) {
    Hide();
    Engine::Services::Of(world).Store().SetInt(StoreKeys::kHint, 1);
    return;
  }
  // These conditions matter only for appearing; once shown, the hint stays until a press or
  // OnDisable.
  if (!showing_) {
    // From the first wave's start, once play has begun and no finger holds the ship yet.
    if (run.state != StateGame::PLAY || run.isDie || run.currentWave > 1 || ship->Held() || !Due(world))
      return;
    showing_ = true;
    age_ = 0.0f;
    overlay->SetActive(true);
  }
  // The finger stands still with play behind a panel.
  if (world.TimeScale() > 0.0f) age_ += world.UnscaledDeltaTime();
  auto* input = world.GetSystem<Engine::InputSystem>();
  if (finger && input) {
    Engine::Vector2 at(ship->transform->Position());
    // The finger swings between 0.75 and 1.05 units below the ship, about 1.26 real seconds a
    // cycle.
    at.y -= kFingerBelow + kBob * Engine::PortableSin(age_ * kBobRate);
    const Engine::Vector2 canvas = input->GetCamera().WorldToCanvas(at);
    finger->transform->localPosition = {canvas.x, canvas.y, 0.0f};
  }
}
