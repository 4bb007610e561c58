#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "scene/GameSceneParts.h"
#include "scene/Screens.h"
#include "scene/UiKit.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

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

// The head-up display: the counters' labels (the in-level screen writes them) and the
// pause and rocket buttons, named as the in-level screen looks them up.
void BuildHud(GameSceneParts& parts, Engine::GameObject* screen) {
  parts.hud = UiKit::Node(screen, "Hud", {0, 0}, {540, 960});
  Engine::GameObject* hud = parts.hud;
  UiKit::Label(hud, "txtScore", "Score: 0", {0, 440}, {300, 50}, 34.0f);
  UiKit::Label(hud, "txtMap", "Map: 1", {-200, 440}, {140, 50}, 28.0f);
  UiKit::Image(hud, "iconHealth", "ship", {-240, -440}, {40, 40});
  UiKit::Label(hud, "txtHealth", "3", {-195, -440}, {50, 44}, 32.0f);
  UiKit::Label(hud, "txtBullet", "1", {-90, -440}, {50, 44}, 32.0f);
  UiKit::Label(hud, "txtMana", "0", {10, -440}, {80, 44}, 32.0f, UiKit::kAccentColor);
  UiKit::Label(hud, "txtRocket", "2", {150, -440}, {50, 44}, 32.0f);
  UiKit::PictureButton(hud, "btnPause", "icon_pause", {230, 440}, {64, 64});
  UiKit::Button(hud, "btnRocket", "ROCKET", {180, -360}, {160, 70}, 26.0f);
  UiKit::Label(hud, "txtInfo", "", {0, 120}, {500, 80}, 48.0f, UiKit::kAccentColor);
}

}  // namespace

// The screen itself takes no presses: they must reach the ship's collider behind the UI.
Engine::Component* BuildGamePlayScreen(GameSceneParts& parts) {
  Engine::GameObject* screen = parts.world.CreateObject("GamePlay", parts.canvas);
  auto* node = screen->AddComponent<Engine::UINode>();
  node->Stretch();
  BuildContainers(parts, screen);
  BuildHud(parts, screen);
  Engine::World& world = parts.world;
  Qelto::Extensions::BindClick(*UiKit::Button(parts.hud, "btnMenu", "MENU", {-200, 380}, {130, 56}, 24.0f),
                               [&world] { GameManager::Instance(world).ChangeState(Scene::HOME); });
  screen->SetActive(false);
  return node;
}
