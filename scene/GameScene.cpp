#include "scene/GameScene.h"

#include "ads/AdsManager.h"
#include "ads/AdsPackage.h"
#include "menus/BackKey.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/ui/UICanvas.h"
#include "scene/BossTemplates.h"
#include "scene/EnemyScene.h"
#include "scene/GameSceneParts.h"
#include "scene/Screens.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"

namespace {

// The house ads serve every kind only when the player started the game with them on. The
// gateway is a root object of its own: a screen switching off must not end its routine.
void BuildAds(Engine::World& world) {
  AdsSettings settings = AdsSettings::Load();
  bool on = Engine::Services::Of(world).LaunchOption("ads") == "on";
  settings.banner = settings.interstitial = settings.rewardedVideo = on;
  AdsPackage::Install(world, settings);
  world.CreateObject("AdsManager")->AddComponent<AdsManager>();
}

// The manager comes first: every other component of the scene may ask for it when it wakes.
void BuildApplicationObjects(GameSceneParts& parts) {
  Engine::World& world = parts.world;
  parts.gameManager = world.CreateObject("GameManager")->AddComponent<GameManager>();
  parts.gameManager->config = GameConfig::Load();
  world.CreateObject("EventDispatcher")->AddComponent<Qelto::EventDispatcher>();
  parts.soundManager = world.CreateObject("SoundManager")->AddComponent<SoundManager>();
  BuildAds(world);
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
  auto* back = parts.world.CreateObject("BackKey")->AddComponent<BackKey>();
  back->targets = parts.backButtons;
  back->quitPanel = parts.quitPanel;
}

}  // namespace

void BuildGameScene(Engine::World& world) {
  GameSceneParts parts(world);
  BuildApplicationObjects(parts);
  BuildScreens(parts);
  EnemyScene::Build(parts);
  BuildBosses(parts);
}
