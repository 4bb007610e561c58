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

// The level's pools, each a plain object whose children are copies of one or more templates.
void BuildContainers(GameSceneParts& parts, Engine::GameObject* screen) {
  Engine::World& world = parts.world;
  parts.playField = world.CreateObject("PlayField", screen);
  parts.levelContainer = world.CreateObject("LevelContainer", parts.playField);
  parts.meteorContainer = world.CreateObject("MeteorContainer", parts.playField);
  parts.playerBullets = world.CreateObject("PlayerBullets", parts.playField);
  parts.enemyBullets = world.CreateObject("EnemyBullets", parts.playField);
  parts.items = world.CreateObject("Items", parts.playField);
  parts.effects = world.CreateObject("Effects", parts.playField);
}

// The flash over the field, under the HUD and the panels; the rings among the effects.
void BuildFeedback(GameSceneParts& parts, Engine::GameObject* screen) {
  auto* feedback = parts.effects->AddComponent<PlayFeedback>();
  feedback->rings = parts.effects;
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
