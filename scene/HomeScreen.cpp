/*
 * Builds the home screen's node tree and connects its buttons to HomeManager. The logo, coin
 * counter and menu buttons come first, then the quit, settings and records panels, which are
 * children of the same root and start hidden. Click handlers keep bare references to the manager
 * or panel they call, which works because the buttons hang under those same objects. Each panel
 * also adds its closing button to the shared back list, so the back key and a press on the button
 * run the same code.
 */
#include "gameplay/LevelRecords.h"
#include "gameplay/LevelStars.h"
#include "menus/HomeManager.h"
#include "menus/PanelRecords.h"
#include "menus/PanelSetting.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Services.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "scene/GameSceneParts.h"
#include "scene/Screens.h"
#include "scene/UiKit.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

namespace {

using Qelto::Extensions;

// The words and the ship picture are children of one node, so moving trnLogo moves them together.
// The manager gets a pointer into the logo object, valid only while that object exists.
void BuildTitle(HomeManager& home) {
  Engine::GameObject* logo = UiKit::Node(home.gameObject, "Logo", {0, 250}, {480, 260});
  UiKit::Label(logo, "Nebula", "NEBULA", {0, 60}, {480, 110}, 96.0f, UiKit::kAccentColor);
  UiKit::Label(logo, "Flock", "FLOCK", {0, -40}, {480, 100}, 84.0f);
  UiKit::Image(logo, "Ship", "ship", {0, -150}, {110, 110});
  home.trnLogo = &logo->transform;
}

void BuildCoinCounter(HomeManager& home) {
  Engine::GameObject* box = UiKit::Node(home.gameObject, "Coins", {150, 430}, {200, 60});
  UiKit::Image(box, "Icon", "coin", {-70, 0}, {48, 48});
  // Left-aligned, so the number grows to the right and its start stays beside the icon. The icon
  // ends at -70 + 24 = -46 and the label begins at 25 - 70 = -45.
  home.txtCoin = UiKit::Label(box, "txtCoin", "0", {25, 0}, {140, 56}, 36.0f, UiKit::kAccentColor);
  home.txtCoin->align = Engine::TextAlign::Left;
}

// The desktop flag changes just the bottom row, which holds three buttons there and two elsewhere;
// the rest of the menu is the same on both.
void BuildMenuButtons(HomeManager& home, bool desktop) {
  Engine::GameObject* root = home.gameObject;
  Extensions::BindClick(*UiKit::Button(root, "btnStart", "PLAY", {0, -50}, {320, 100}, 44.0f),
                        [&home] { home.OnClickStart(); });
  Extensions::BindClick(*UiKit::Button(root, "btnEndless", "ENDLESS", {0, -165}, {320, 90}),
                        [&home] { home.OnClickEndless(); });
  Extensions::BindClick(*UiKit::Button(root, "btnShop", "SHOP", {0, -262}, {320, 90}),
                        [&home] { home.OnClickShop(); });
  // A desktop program is left through its own Quit; a phone's app is not.
  const float side = desktop ? 180.0f : 115.0f;
  // On the desktop the row runs from -255 to -105, -100 to 100 and 105 to 255, leaving gaps of 5,
  // so the outer buttons have to be narrower. With two buttons, 200 wide at -115 and 115, the gap
  // is 30. MORE GAMES keeps its width and takes the middle place or the right one.
  const Engine::Vector2 small = desktop ? Engine::Vector2{150, 70} : Engine::Vector2{200, 70};
  Extensions::BindClick(*UiKit::Button(root, "btnRate", "RATE", {-side, -360}, small, 26.0f),
                        [&home] { home.OnClickRate(); });
  Extensions::BindClick(
      *UiKit::Button(root, "btnMoreGame", "MORE GAMES", {desktop ? 0.0f : side, -360}, {200, 70}, 26.0f),
      [&home] { home.OnClickMoreGame(); });
  if (desktop)
    Extensions::BindClick(*UiKit::Button(root, "btnQuit", "QUIT", {side, -360}, small, 26.0f),
                          [&home] { Engine::Services::Of(home.GetWorld()).RequestQuit(); });
  Extensions::BindClick(*UiKit::Button(root, "btnSetting", "SETTINGS", {-165, 430}, {180, 64}, 26.0f),
                        [&home] { home.OnClickSetting(); });
  Extensions::BindClick(*UiKit::Button(root, "btnRecords", "RECORDS", {-170, 100}, {160, 60}, 24.0f),
                        [&home] { home.OnClickRecords(); });
  Extensions::BindClick(*UiKit::Button(root, "btnDaily", "DAILY", {170, 100}, {160, 60}, 24.0f),
                        [&home] { home.OnClickDaily(); });
}

// Each level's best in two columns, the endless bests, the ten best endless runs.
PanelRecords* BuildRecordsPanel(HomeManager& home, GameSceneParts& parts) {
  // The labels are made empty and handed to the panel in index order, so levelLines[i] belongs to
  // level i + 1 and topLines[i] to place i + 1. Keep that order when changing the layout.
  Engine::GameObject* root = UiKit::Screen(home.gameObject, "PanelRecords", {}, UiKit::kDimColor);
  auto* panel = root->AddComponent<PanelRecords>();
  Engine::GameObject* frame = UiKit::Frame(root, "Frame", {0, 0}, {520, 900})->gameObject;
  UiKit::Label(frame, "Title", "RECORDS", {0, 395}, {400, 64}, 44.0f, UiKit::kAccentColor);
  constexpr int kLevels = LevelStars::kLevels;
  constexpr float kLine = 30.0f;
  // The first half fills the left column and the second half the right, where the remainder starts
  // the rows again at 335. The count must be even: with an odd one the last line would land on the
  // right column's first. A column has room for ten rows, the tenth at 335 - 270 = 65; an eleventh
  // at 35 would run into the endless line at 15.
  for (int i = 0; i < kLevels; ++i) {
    const float x = i < kLevels / 2 ? -120.0f : 125.0f;
    const float y = 335.0f - static_cast<float>(i % (kLevels / 2)) * kLine;
    Engine::UIText* line =
        UiKit::Label(frame, "txtLevel" + std::to_string(i + 1), "", {x, y}, {235, kLine}, 19.0f);
    line->align = Engine::TextAlign::Left;
    panel->levelLines.push_back(line);
  }
  panel->txtEndless = UiKit::Label(frame, "txtEndless", "", {0, 15}, {480, 40}, 26.0f, UiKit::kAccentColor);
  panel->txtDaily = UiKit::Label(frame, "txtDaily", "", {0, -25}, {480, 36}, 22.0f);
  UiKit::Label(frame, "TopTitle", "BEST ENDLESS RUNS", {0, -65}, {480, 36}, 22.0f, UiKit::kAccentColor);
  // The same two-column layout and the same need for an even count. With ten runs the rows go from
  // -100 down to -220, clear of the close button, whose top edge is at -330.
  for (int i = 0; i < LevelRecords::kTopRuns; ++i) {
    const float x = i < LevelRecords::kTopRuns / 2 ? -120.0f : 125.0f;
    const float y = -100.0f - static_cast<float>(i % (LevelRecords::kTopRuns / 2)) * kLine;
    Engine::UIText* line =
        UiKit::Label(frame, "txtTop" + std::to_string(i + 1), "", {x, y}, {235, kLine}, 17.0f);
    line->align = Engine::TextAlign::Left;
    panel->topLines.push_back(line);
  }
  Engine::UIButton* exit = UiKit::Button(frame, "btnExit", "CLOSE", {0, -370}, {220, 80});
  // The handler captures the button itself because ClickExit wants to know which button was
  // pressed.
  exit->AddListener([panel, exit] { panel->ClickExit(*exit); });
  parts.backButtons.push_back(exit);
  root->SetActive(false);
  return panel;
}

// One row of the settings panel: a caption and its switch, which answers at once, and a line
// on what it does.
Engine::UIButton* BuildSwitchRow(Engine::GameObject* frame, std::string name, std::string_view caption,
                                 float y, std::string_view hint = {}) {
  // The name is used for the caption and the hint before it is moved into the button, so the
  // button has to be made last. An empty hint makes no label.
  UiKit::Label(frame, name + "Caption", caption, {-80, y}, {200, 60}, 34.0f)->align = Engine::TextAlign::Left;
  if (!hint.empty())
    UiKit::Label(frame, name + "Hint", hint, {10, y - 42}, {380, 30}, 20.0f)->align = Engine::TextAlign::Left;
  // The switch is created with the "on" picture whatever the stored setting is; nothing here reads
  // the settings.
  return UiKit::PictureButton(frame, std::move(name), "switch_on", {110, y}, {128, 64});
}

PanelSetting* BuildSettingsPanel(HomeManager& home, GameSceneParts& parts) {
  Engine::GameObject* root = UiKit::Screen(home.gameObject, "PanelSetting", {}, UiKit::kDimColor);
  auto* panel = root->AddComponent<PanelSetting>();
  Engine::GameObject* frame = UiKit::Frame(root, "Frame", {0, 0}, {440, 640})->gameObject;
  UiKit::Label(frame, "Title", "SETTINGS", {0, 255}, {400, 70}, 48.0f, UiKit::kAccentColor);
  // The check member is the address of a field in the panel, so the loop below can fill that
  // field; click is the panel method the row's switch calls.
  struct Row {
    const char* name;
    const char* caption;
    float y;
    const char* hint;
    Engine::UIImage** check;
    void (PanelSetting::*click)(Engine::UIButton&);
  };
  // Rows are 85 apart, but the row after a hint needs more. The hint under SHAKE reaches down to
  // -5 - 42 - 15 = -62, so RELAXED sits 110 lower, at -115, where its switch starts at -83.
  const Row rows[] = {
      {"checkSound", "SOUND", 165, "", &panel->checkSound, &PanelSetting::ClickSound},
      {"checkMusic", "MUSIC", 80, "", &panel->checkMusic, &PanelSetting::ClickMusic},
      {"checkShake", "SHAKE", -5, "the screen shakes at blasts and hits", &panel->checkShake,
       &PanelSetting::ClickShake},
      {"checkRelaxed", "RELAXED", -115, "a hit costs one heart, not the game", &panel->checkRelaxed,
       &PanelSetting::ClickRelaxed},
  };
  for (const Row& row : rows) {
    Engine::UIButton* button = BuildSwitchRow(frame, row.name, row.caption, row.y, row.hint);
    *row.check = button->gameObject->GetComponent<Engine::UIImage>();
    // The method pointer is copied into the handler, because the rows array is gone once this
    // function returns.
    button->AddListener([panel, button, click = row.click] { (panel->*click)(*button); });
  }
  Engine::UIButton* exit = UiKit::Button(frame, "btnExit", "CLOSE", {0, -250}, {220, 80});
  exit->AddListener([panel, exit] { panel->ClickExit(*exit); });
  parts.backButtons.push_back(exit);
  root->SetActive(false);
  return panel;
}

// Asked before the game ends on the back key; the desktop's Quit button does not ask.
void BuildQuitPanel(HomeManager& home, GameSceneParts& parts) {
  // This panel has no component of its own: the two handlers do all its work, and parts.quitPanel
  // is how the back key gets hold of it.
  Engine::GameObject* root = UiKit::Screen(home.gameObject, "PanelQuit", {}, UiKit::kDimColor);
  Engine::GameObject* frame = UiKit::Frame(root, "Frame", {0, 0}, {440, 300})->gameObject;
  UiKit::Label(frame, "Title", "QUIT THE GAME?", {0, 70}, {400, 70}, 40.0f, UiKit::kAccentColor);
  Engine::UIButton* stay = UiKit::Button(frame, "btnNo", "STAY", {-100, -50}, {170, 74}, 30.0f);
  Extensions::BindClick(*stay, [root] { root->SetActive(false); });
  Engine::UIButton* quit = UiKit::Button(frame, "btnYes", "QUIT", {100, -50}, {170, 74}, 30.0f);
  Extensions::BindClick(*quit, [&home] { Engine::Services::Of(home.GetWorld()).RequestQuit(); });
  // STAY goes on the back list, not QUIT, so the back key can dismiss the question but not answer
  // it with yes.
  parts.backButtons.push_back(stay);
  parts.quitPanel = root;
  root->SetActive(false);
}

}  // namespace

Engine::Component* BuildHomeScreen(GameSceneParts& parts) {
  Engine::GameObject* root = UiKit::Screen(parts.canvas, "Home", "background");
  auto* home = root->AddComponent<HomeManager>();
  BuildTitle(*home);
  BuildCoinCounter(*home);
  // Any platform name other than "desktop" gets the menu without a Quit button.
  BuildMenuButtons(*home, Engine::Services::Of(parts.world).PlatformName() == "desktop");
  // The order of these three calls is also the order of their buttons in parts.backButtons: quit,
  // settings, records.
  BuildQuitPanel(*home, parts);
  home->panelSetting = BuildSettingsPanel(*home, parts);
  home->panelRecords = BuildRecordsPanel(*home, parts);
  return home;
}
