#include "gameplay/FirstLevelHint.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "scene/GameSceneParts.h"
#include "scene/LevelScreen.h"
#include "scene/PanelScreens.h"
#include "scene/PlayerScene.h"
#include "scene/Screens.h"
#include "scene/UiKit.h"

namespace {

// Where the level's containers sit in the field (y from -6.4 to 6.4, the HUD strips at the top
// and bottom edges, the ship resting at y -4). The boss slides down to 5 units below the level
// container's origin, so the origin sits at the top edge and the slide ends in the upper half;
// a dive's wind-up rises to half a unit above the origin, still at the edge. The level files
// start their formations two rows down, just under the top strip and well above the ship.
// Meteors start above the meteor container, so it sits just above the top edge.
constexpr Engine::Vector3 kLevelContainerAt{0.0f, 6.0f, 0.0f};
constexpr Engine::Vector3 kMeteorContainerAt{0.0f, 7.2f, 0.0f};

// The level's pools, each a plain object whose children are copies of one or more templates.
void BuildContainers(GameSceneParts& parts, Engine::GameObject* screen) {
  Engine::World& world = parts.world;
  parts.playField = world.CreateObject("PlayField", screen);
  parts.levelContainer = world.CreateObject("LevelContainer", parts.playField);
  parts.levelContainer->transform.localPosition = kLevelContainerAt;
  parts.meteorContainer = world.CreateObject("MeteorContainer", parts.playField);
  parts.meteorContainer->transform.localPosition = kMeteorContainerAt;
  parts.playerBullets = world.CreateObject("PlayerBullets", parts.playField);
  parts.enemyBullets = world.CreateObject("EnemyBullets", parts.playField);
  parts.items = world.CreateObject("Items", parts.playField);
  parts.effects = world.CreateObject("Effects", parts.playField);
}

// The flash and the score numbers over the field, under the HUD and the panels; the rings
// among the effects.
void BuildFeedback(GameSceneParts& parts, Engine::GameObject* screen) {
  auto* feedback = parts.effects->AddComponent<PlayFeedback>();
  feedback->rings = parts.effects;
  Engine::GameObject* numbers = parts.world.CreateObject("ScoreNumbers", screen);
  numbers->AddComponent<Engine::UINode>()->Stretch();
  feedback->numbers = numbers;
  Engine::GameObject* flash = parts.world.CreateObject("Flash", screen);
  flash->AddComponent<Engine::UINode>()->Stretch();
  feedback->flash = flash->AddComponent<Engine::UIImage>();
  flash->SetActive(false);
}

// Over the field and the HUD, under the panels: a card that says what holding and letting go
// do, and a finger under the ship.
FirstLevelHint* BuildFirstLevelHint(GameSceneParts& parts, Engine::GameObject* screen) {
  Engine::GameObject* root = parts.world.CreateObject("FirstLevelHint", screen);
  root->AddComponent<Engine::UINode>()->Stretch();
  auto* hint = root->AddComponent<FirstLevelHint>();
  hint->overlay = parts.world.CreateObject("Overlay", root);
  hint->overlay->AddComponent<Engine::UINode>()->Stretch();
  Engine::GameObject* card =
      UiKit::Image(hint->overlay, "Card", "", {0, -70}, {500, 130}, UiKit::kDimColor)->gameObject;
  card->GetComponent<Engine::UIImage>()->cornerRadius = 20.0f;
  UiKit::Label(card, "Hold", "HOLD THE SHIP: FLY AND FIRE", {0, 28}, {470, 44}, 30.0f, UiKit::kAccentColor);
  UiKit::Label(card, "LetGo", "LET GO: TIME SLOWS, ROCKETS ARE AT HAND", {0, -28}, {470, 40}, 24.0f);
  hint->finger = UiKit::Image(hint->overlay, "Finger", "hint_finger", {0, 0}, {64, 64})
                     ->gameObject->GetComponent<Engine::UINode>();
  hint->overlay->SetActive(false);
  return hint;
}

}  // namespace

// The screen itself takes no presses: they must reach the ship's collider behind the UI.
Engine::Component* BuildGamePlayScreen(GameSceneParts& parts) {
  Engine::GameObject* screen = parts.world.CreateObject("GamePlay", parts.canvas);
  auto* node = screen->AddComponent<Engine::UINode>();
  node->Stretch();
  BuildContainers(parts, screen);
  BuildFeedback(parts, screen);
  LevelScreen::Built level = LevelScreen::Build(parts, screen);
  FirstLevelHint* hint = BuildFirstLevelHint(parts, screen);
  BuildLevelPanels(parts, *level.manager);
  Engine::Component* manager = level.manager;
  Engine::World& world = parts.world;
  level.manager->ship = PlayerScene::Build(world, {parts.playField, parts.playerBullets, parts.effects,
                                                   level.btnRocket, level.btnPause})
                            .ship;
  hint->ship = dynamic_cast<PlayerController*>(level.manager->ship);
  screen->SetActive(false);
  return manager;
}
