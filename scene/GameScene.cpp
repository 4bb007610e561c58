#include "scene/GameScene.h"

#include "platform/core/World.h"
#include "platform/ui/UICanvas.h"
#include "scene/GameSceneParts.h"
#include "scene/Screens.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"

namespace {

// The manager comes first: every other component of the scene may ask for it when it wakes.
void BuildApplicationObjects(GameSceneParts& parts) {
  Engine::World& world = parts.world;
  parts.gameManager = world.CreateObject("GameManager")->AddComponent<GameManager>();
  parts.gameManager->config = GameConfig::Load();
  world.CreateObject("EventDispatcher")->AddComponent<Qelto::EventDispatcher>();
  parts.soundManager = world.CreateObject("SoundManager")->AddComponent<SoundManager>();
}

void BuildScreens(GameSceneParts& parts) {
  parts.canvas = parts.world.CreateObject("Canvas");
  parts.canvas->AddComponent<Engine::UICanvas>();
  GameManager& manager = *parts.gameManager;
  manager.homeManager = BuildHomeScreen(parts);
  manager.selectLevelManager = BuildSelectLevelScreen(parts);
  manager.gamePlayManager = BuildGamePlayScreen(parts);
  manager.shopManager = BuildShopScreen(parts);
  manager.loadManager = BuildLoadingScreen(parts);
}

}  // namespace

void BuildGameScene(Engine::World& world) {
  GameSceneParts parts(world);
  BuildApplicationObjects(parts);
  BuildScreens(parts);
}
