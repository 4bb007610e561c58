#include "menus/HomeManager.h"
#include "menus/PanelSetting.h"
#include "platform/core/GameObject.h"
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
  home.txtCoin = UiKit::Label(box, "txtCoin", "0", {25, 0}, {140, 56}, 36.0f, UiKit::kAccentColor);
  home.txtCoin->align = Engine::TextAlign::Left;
}

void BuildMenuButtons(HomeManager& home) {
  Engine::GameObject* root = home.gameObject;
  Extensions::BindClick(*UiKit::Button(root, "btnStart", "PLAY", {0, -50}, {320, 100}, 44.0f),
                        [&home] { home.OnClickStart(); });
  Extensions::BindClick(*UiKit::Button(root, "btnEndless", "ENDLESS", {0, -165}, {320, 90}),
                        [&home] { home.OnClickEndless(); });
  Extensions::BindClick(*UiKit::Button(root, "btnShop", "SHOP", {0, -262}, {320, 90}),
                        [&home] { home.OnClickShop(); });
  Extensions::BindClick(*UiKit::Button(root, "btnRate", "RATE", {-115, -360}, {200, 70}, 28.0f),
                        [&home] { home.OnClickRate(); });
  Extensions::BindClick(*UiKit::Button(root, "btnMoreGame", "MORE GAMES", {115, -360}, {200, 70}, 28.0f),
                        [&home] { home.OnClickMoreGame(); });
  Extensions::BindClick(*UiKit::Button(root, "btnSetting", "SETTINGS", {-165, 430}, {180, 64}, 26.0f),
                        [&home] { home.OnClickSetting(); });
}

// One row of the settings panel: a caption and its switch, which answers at once.
Engine::UIButton* BuildSwitchRow(Engine::GameObject* frame, std::string name, std::string_view caption,
                                 float y) {
  UiKit::Label(frame, name + "Caption", caption, {-80, y}, {200, 60}, 36.0f)->align = Engine::TextAlign::Left;
  return UiKit::PictureButton(frame, std::move(name), "switch_on", {110, y}, {128, 64});
}

PanelSetting* BuildSettingsPanel(HomeManager& home) {
  Engine::GameObject* root = UiKit::Screen(home.gameObject, "PanelSetting", {}, UiKit::kDimColor);
  auto* panel = root->AddComponent<PanelSetting>();
  Engine::GameObject* frame = UiKit::Frame(root, "Frame", {0, 0}, {440, 440})->gameObject;
  UiKit::Label(frame, "Title", "SETTINGS", {0, 150}, {400, 70}, 48.0f, UiKit::kAccentColor);
  Engine::UIButton* sound = BuildSwitchRow(frame, "checkSound", "SOUND", 50);
  Engine::UIButton* music = BuildSwitchRow(frame, "checkMusic", "MUSIC", -50);
  panel->checkSound = sound->gameObject->GetComponent<Engine::UIImage>();
  panel->checkMusic = music->gameObject->GetComponent<Engine::UIImage>();
  sound->AddListener([panel, sound] { panel->ClickSound(*sound); });
  music->AddListener([panel, music] { panel->ClickMusic(*music); });
  Engine::UIButton* exit = UiKit::Button(frame, "btnExit", "CLOSE", {0, -155}, {220, 80});
  exit->AddListener([panel, exit] { panel->ClickExit(*exit); });
  root->SetActive(false);
  return panel;
}

}  // namespace

Engine::Component* BuildHomeScreen(GameSceneParts& parts) {
  Engine::GameObject* root = UiKit::Screen(parts.canvas, "Home", "background");
  auto* home = root->AddComponent<HomeManager>();
  BuildTitle(*home);
  BuildCoinCounter(*home);
  BuildMenuButtons(*home);
  home->panelSetting = BuildSettingsPanel(*home);
  return home;
}
