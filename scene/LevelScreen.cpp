/*
 * Builds the HUD, the wave presenter, the level loader with its backdrop and the notice card, and
 * connects them to the GamePlayManager on the in-level screen. The play field, the level and
 * meteor containers and the items object must already exist in the parts, because the loader and
 * the presenter are attached to them or point at them. The pause and rocket buttons are returned
 * so that the caller can pass them on to the ship, which is built later.
 */
#include "scene/LevelScreen.h"

#include <string>

#include "ads/BannerClearance.h"
#include "enemies/LoadMap.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelNotice.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "scene/GameSceneParts.h"
#include "scene/UiKit.h"
#include "shell/GameManager.h"

namespace LevelScreen {

namespace {

constexpr Engine::Color kPlayerCyan{0x2FE6FF};
// Opaque: the field goes on under the strips, and nothing of it may show through them.
constexpr Engine::Color kStrip{0x0A0720};
constexpr float kIcon = 38.0f;
constexpr int kBackgroundOrder = -100;
// Above enemies (8), their sparks (10) and pickups (12), so that a marker is not hidden by them.
constexpr int kMarkerOrder = 20;
constexpr Engine::Vector2 kMarkerSize{1.3f, 1.3f};
// The same shape as the 540 by 960 HUD: at 75 HUD units to one world unit, 540 / 75 = 7.2 and 960
// / 75 = 12.8. The backdrop below adds 0.8 in all, which is 0.4 on each side, so a shake that
// moves the view further than that would show its edge.
constexpr Engine::Vector2 kFieldSize{7.2f, 12.8f};
// The backdrop reaches past the field's edges, so that a shaking camera shows no edge.
constexpr Engine::Vector2 kBackdropSize = kFieldSize + Engine::Vector2{0.8f, 0.8f};
constexpr int kNoticeSortOrder = 900;  // over every screen, under the ads

// The factory keeps the two pointers, not copies of the text, so both strings must outlive the
// template. Pass literals or constants, not the c_str() of a local string.
void RegisterMarker(Engine::World& world, const char* name, const char* art) {
  world.RegisterTemplate(name, [name, art](Engine::World& w, Engine::GameObject* parent) {
    Engine::GameObject* marker = w.CreateObject(name, parent);
    auto* sprite = marker->AddComponent<Engine::SpriteRenderer>(art, kMarkerSize);
    sprite->sortingOrder = kMarkerOrder;
    return marker;
  });
}

// An icon with its counter beside it, on the bottom strip.
Engine::UIText* Counter(Engine::GameObject* hud, const char* label, const char* icon, float x,
                        std::string_view text) {
  // The icon ends at x + 19 and the label spans x + 18 to x + 66. For health at -240 the label
  // ends at -174, and the rocket icon at -140 starts at -159, so counters need their spacing of
  // 100.
  UiKit::Image(hud, std::string(label) + "Icon", icon, {x, kBottomY}, {kIcon, kIcon});
  Engine::UIText* counter = UiKit::Label(hud, label, text, {x + 42, kBottomY}, {48, 44}, 30.0f);
  counter->align = Engine::TextAlign::Left;
  return counter;
}

// The HUD pieces that Build has to pass on to others; the rest go straight into the manager.
struct Hud {
  Engine::UIButton* btnPause = nullptr;
  Engine::UIButton* btnRocket = nullptr;
  Engine::UIText* txtInfo = nullptr;
  Engine::UIText* txtWaveName = nullptr;
};

Hud BuildHud(GameSceneParts& parts, Engine::GameObject* screen, GamePlayManager& manager) {
  parts.hud = UiKit::Node(screen, "Hud", {0, 0}, {540, 960});
  Engine::GameObject* top = parts.hud;
  // The bottom of the HUD rises above the ad banner while one shows.
  Engine::GameObject* hud = UiKit::Node(parts.hud, "Bottom", {0, 0}, {540, 960});
  // Only what hangs under this node moves with the banner, so new controls for the lower edge
  // belong under hud and not under top.
  hud->AddComponent<BannerClearance>();
  UiKit::Image(top, "TopStrip", "", {0, kTopY}, {540, kStripHeight}, kStrip);
  UiKit::Image(hud, "BottomStrip", "", {0, kBottomY}, {540, kStripHeight}, kStrip);

  manager.txtMap = UiKit::Label(top, "txtMap", "Map: 1", {-200, kTopY}, {124, 44}, 24.0f, kPlayerCyan);
  // The label's pill is drawn by the label's own node: endless mode hides both at once.
  auto* mapBack = manager.txtMap->gameObject->AddComponent<Engine::UIImage>();
  mapBack->color = Engine::Color(0x1B1640);
  mapBack->cornerRadius = 22.0f;
  // Not the coin: the coin balance is not shown in play.
  UiKit::Image(top, "ScoreIcon", "hud_score", {-88, kTopY}, {kIcon, kIcon});
  manager.txtScore = UiKit::Label(top, "txtScore", "Score: 0", {45, kTopY}, {200, 50}, 30.0f);
  manager.txtScore->align = Engine::TextAlign::Left;
  Hud built;
  built.btnPause = UiKit::PictureButton(top, "btnPause", "icon_pause", {230, kTopY}, {60, 60});

  manager.txtHealth = Counter(hud, "txtHealth", "hud_health", -240, "3");
  manager.txtRocket = Counter(hud, "txtRocket", "hud_rocket", -140, "2");
  manager.txtBullet = Counter(hud, "txtBullet", "hud_weapon", -40, "1");
  UiKit::Image(hud, "txtManaIcon", "hud_mana", {60, kBottomY}, {kIcon, kIcon});
  Engine::GameObject* bar = UiKit::Image(hud, "ManaBar", "bar_back", {160, kBottomY}, {150, 26})->gameObject;
  // The fill is a child of the bar with the same size and covers it exactly when full. It starts
  // at 0 to agree with the "0" of the label, which is a sibling of the bar placed over its centre.
  manager.imgMana = UiKit::Image(bar, "ManaFill", "bar_fill", {0, 0}, {150, 26});
  manager.imgMana->fill = Engine::FillDirection::LeftToRight;
  manager.imgMana->fillAmount = 0.0f;
  manager.txtMana = UiKit::Label(hud, "txtMana", "0", {160, kBottomY}, {150, 26}, 20.0f);

  built.btnRocket = UiKit::Button(hud, "btnRocket", "ROCKET", {180, -360}, {160, 70}, 26.0f);
  built.txtInfo = UiKit::Label(top, "txtInfo", "", {0, 120}, {500, 80}, 52.0f, UiKit::kAccentColor);
  // A child of txtInfo, so it stays 58 below that label and disappears with it when the label's
  // object is switched off.
  built.txtWaveName = UiKit::Label(built.txtInfo->gameObject, "txtWaveName", "", {0, -58}, {500, 44}, 34.0f);
  return built;
}

// The notice is a root object with its own canvas, so switching off the in-level screen does not
// take it along.
LevelNotice* BuildNotice(Engine::World& world) {
  Engine::GameObject* root = world.CreateObject("LevelNotice");
  root->AddComponent<Engine::UICanvas>()->sortOrder = kNoticeSortOrder;
  auto* notice = root->AddComponent<LevelNotice>();
  UiKit::Image(root, "Back", "", {0, 0}, {500, 110}, UiKit::kDimColor)->cornerRadius = 20.0f;
  notice->txtMessage = UiKit::Label(root, "txtMessage", "", {0, 0}, {480, 90}, 30.0f, UiKit::kAccentColor);
  root->SetActive(false);
  return notice;
}

LoadMap* BuildLoader(GameSceneParts& parts, LevelNotice* notice) {
  Engine::World& world = parts.world;
  // The loader has to sit on the level container itself, because EnemyScene::Build later looks for
  // it there to give it the template names.
  auto* loader = parts.levelContainer->AddComponent<LoadMap>();
  loader->trnThienThach = parts.meteorContainer;
  loader->notice = notice;
  loader->trnBg = world.CreateObject("Background", parts.playField);
  Engine::GameObject* backdrop = world.CreateObject("Backdrop", loader->trnBg);
  backdrop->AddComponent<Engine::SpriteRenderer>("background", kBackdropSize)->sortingOrder =
      kBackgroundOrder;
  // The containers were added to the play field earlier, so the background has to be moved ahead
  // of them. What is drawn behind what is settled by the sprites' sorting order.
  loader->trnBg->SetAsFirstSibling();
  loader->matsBg = {"background"};
  return loader;
}

}  // namespace

// The HUD comes first because the presenter needs its labels. The manager is not complete on
// return: its ship is set by the caller once the ship has been built with the returned buttons.
Built Build(GameSceneParts& parts, Engine::GameObject* screen) {
  Engine::World& world = parts.world;
  auto* manager = screen->AddComponent<GamePlayManager>();
  Hud hud = BuildHud(parts, screen, *manager);

  RegisterMarker(world, kSafeMarker, "hud_safe");
  RegisterMarker(world, kDangerMarker, "hud_danger");
  auto* presenter = world.CreateObject("WavePresenter", screen)->AddComponent<GamePlay>();
  presenter->gamePlayManager = manager;
  presenter->trnsSafe = world.CreateObject("SafeMarkers", parts.playField);
  presenter->trnsUnSafe = world.CreateObject("DangerMarkers", parts.playField);
  // The presenter gets the names under which the markers were registered above, so both places
  // must use the same constants.
  presenter->imgSafe = kSafeMarker;
  presenter->imgUnSafe = kDangerMarker;
  presenter->trnThienThach = parts.meteorContainer;
  presenter->txtInfo = hud.txtInfo;
  presenter->txtWaveName = hud.txtWaveName;
  presenter->trnItems = parts.items;
  manager->gamePlay = presenter;
  // The game manager may be absent from the parts; the level screen is then built without this
  // link.
  if (parts.gameManager) parts.gameManager->wavePresenter = presenter;

  manager->loadMap = BuildLoader(parts, BuildNotice(world));
  // The handler is given its own button because ClickPause takes the pressed button as an
  // argument.
  hud.btnPause->AddListener([manager, button = hud.btnPause] { manager->ClickPause(*button); });
  return {manager, hud.btnPause, hud.btnRocket};
}

}  // namespace LevelScreen
