#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "scene/GameSceneParts.h"
#include "scene/LevelScreen.h"
#include "scene/PanelScreens.h"
#include "scene/PlayerScene.h"
#include "scene/Screens.h"

namespace {

// Where the level's containers sit in the field (y from -6.4 to 6.4, the HUD strips at the top
// and bottom edges, the ship resting at y -4). A formation hangs down from the level
// container's origin, so its top row sits just under the top strip and its lowest rows stay
// well above the ship. Meteors start above the meteor container, so it sits just above the top
// edge. The boss slides down to 5 units below its parent's origin: the arena above the top edge
// makes that the upper half of the field.
constexpr Engine::Vector3 kLevelContainerAt{0.0f, 4.6f, 0.0f};
constexpr Engine::Vector3 kBossArenaAt{0.0f, 7.5f, 0.0f};
constexpr Engine::Vector3 kMeteorContainerAt{0.0f, 7.2f, 0.0f};

// The level's pools, each a plain object whose children are copies of one or more templates.
void BuildContainers(GameSceneParts& parts, Engine::GameObject* screen) {
  Engine::World& world = parts.world;
  parts.playField = world.CreateObject("PlayField", screen);
  parts.levelContainer = world.CreateObject("LevelContainer", parts.playField);
  parts.levelContainer->transform.localPosition = kLevelContainerAt;
  parts.bossArena = world.CreateObject("BossArena", parts.playField);
  parts.bossArena->transform.localPosition = kBossArenaAt;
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

}  // namespace

// The screen itself takes no presses: they must reach the ship's collider behind the UI.
Engine::Component* BuildGamePlayScreen(GameSceneParts& parts) {
  Engine::GameObject* screen = parts.world.CreateObject("GamePlay", parts.canvas);
  auto* node = screen->AddComponent<Engine::UINode>();
  node->Stretch();
  BuildContainers(parts, screen);
  BuildFeedback(parts, screen);
  LevelScreen::Built level = LevelScreen::Build(parts, screen);
  BuildLevelPanels(parts, *level.manager);
  Engine::Component* manager = level.manager;
  Engine::World& world = parts.world;
  level.manager->ship = PlayerScene::Build(world, {parts.playField, parts.playerBullets, parts.effects,
                                                   level.btnRocket, level.btnPause})
                            .ship;
  screen->SetActive(false);
  return manager;
}
