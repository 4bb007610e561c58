/*
 * Builds the cards that cover a level when it is paused, won or lost, and hands them to the
 * level's manager. A builder starts from Card, adds its panel component to the card's root, fills
 * the frame, and stores pointers to the parts the panel works with later. Clicks reach the panel's
 * own Click methods through listeners that hold raw pointers. One button per card that leads out
 * of it is also added to parts.backButtons. BuildLevelPanels runs the builders first, then puts
 * the results into the manager's slots, and only then starts the two watchers.
 */
#include "scene/PanelScreens.h"

#include <functional>
#include <string>

#include "gameplay/GamePlayManager.h"
#include "menus/PanelComplete.h"
#include "menus/PanelGameOver.h"
#include "menus/PanelMoreLive.h"
#include "menus/PanelPause.h"
#include "menus/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "scene/GameSceneParts.h"
#include "scene/UiKit.h"

namespace {

// Positions on a card are measured from its centre, so the default frame reaches from -220 to 220
// in x and from -280 to 280 in y.
constexpr Engine::Vector2 kFrameSize{440, 560};
constexpr Engine::Vector2 kWideButton{300, 80};
constexpr Engine::Vector2 kSmallButton{170, 70};

// The root carries the panel component and is what gets switched on and off, dimming included; the
// frame is the parent for everything placed on the card.
struct Panel {
  Engine::GameObject* root = nullptr;
  Engine::GameObject* frame = nullptr;
};

// A dimmed screen with a framed card, its title on a ribbon and an emblem over the top edge.
Panel Card(Engine::GameObject* parent, const char* name, const char* title, const char* emblem,
           Engine::Vector2 size = kFrameSize) {
  Panel panel;
  panel.root = UiKit::Screen(parent, name, {}, UiKit::kDimColor);
  panel.frame = UiKit::Frame(panel.root, "Frame", {0, 0}, size)->gameObject;
  // At the default height of 560 the ribbon is centred at 210 and covers 168 to 252, while the
  // emblem is centred at 300 and covers 240 to 360, across the frame's top edge at 280. Content
  // should start below 168.
  UiKit::Image(panel.frame, "Ribbon", "panel_ribbon", {0, size.y / 2 - 70}, {380, 84});
  // Kept inside the ribbon's body, clear of its folded ends.
  UiKit::Label(panel.frame, "Title", title, {0, size.y / 2 - 66}, {300, 60}, 40.0f, UiKit::kAccentColor);
  UiKit::Image(panel.frame, "Emblem", emblem, {0, size.y / 2 + 20}, {120, 120});
  return panel;
}

// The caption's size follows the button's height: 32 for a height of 80, 28 for 70. The listener
// passes the button itself to the action, and the pointers it captures stay good because the panel
// sits on an ancestor of the button.
Engine::UIButton* Action(Engine::GameObject* frame, const char* name, const char* caption, Engine::Vector2 at,
                         Engine::Vector2 size, std::function<void(Engine::UIButton&)> action) {
  Engine::UIButton* button = UiKit::Button(frame, name, caption, at, size, size.y * 0.4f);
  button->AddListener([button, action = std::move(action)] { action(*button); });
  return button;
}

// Starts empty: the builder keeps the returned pointer in the panel, which has the text to fill
// in.
Engine::UIText* Line(Engine::GameObject* frame, const char* name, float y, float fontSize = 34.0f,
                     Engine::Color color = UiKit::kTextColor) {
  return UiKit::Label(frame, name, "", {0, y}, {400, 50}, fontSize, color);
}

PanelPause* BuildPause(Engine::GameObject* screen, GameSceneParts& parts) {
  Panel card = Card(screen, "PanelPause", "PAUSED", "panel_pause");
  auto* pause = card.root->AddComponent<PanelPause>();
  Engine::GameObject* f = card.frame;
  UiKit::Image(f, "SoundIcon", "icon_sound", {-110, 110}, {56, 56});
  Engine::UIButton* sound = UiKit::PictureButton(f, "checkSound", "switch_on", {60, 110}, {128, 64});
  UiKit::Image(f, "MusicIcon", "icon_music", {-110, 30}, {56, 56});
  Engine::UIButton* music = UiKit::PictureButton(f, "checkMusic", "switch_on", {60, 30}, {128, 64});
  // The panel gets the image on the button's own object, so a change of that image changes the
  // switch the player sees. Both begin with the "on" art, whatever the setting is.
  pause->checkSound = sound->gameObject->GetComponent<Engine::UIImage>();
  pause->checkMusic = music->gameObject->GetComponent<Engine::UIImage>();
  sound->AddListener([pause, sound] { pause->ClickSound(*sound); });
  music->AddListener([pause, music] { pause->ClickMusic(*music); });
  parts.backButtons.push_back(Action(f, "btnResume", "RESUME", {0, -70}, kWideButton,
                                     [pause](Engine::UIButton& b) { pause->ClickResume(b); }));
  Action(f, "btnAgain", "RESTART", {-95, -180}, kSmallButton,
         [pause](Engine::UIButton& b) { pause->ClickAgain(b); });
  Action(f, "btnMenu", "HOME", {95, -180}, kSmallButton,
         [pause](Engine::UIButton& b) { pause->ClickMenu(b); });
  return pause;
}

// The middle star is larger and sits higher: centred at 122 with a height of 90 it ends at 167,
// one unit under the ribbon. The outer ones end at 151.
void Stars(Engine::GameObject* frame, PanelComplete& complete) {
  // Below the ribbon, which ends 168 units above the card's centre.
  complete.imgStars = {UiKit::Image(frame, "StarLeft", "panel_star", {-100, 115}, {72, 72}),
                       UiKit::Image(frame, "StarMiddle", "panel_star", {0, 122}, {90, 90}),
                       UiKit::Image(frame, "StarRight", "panel_star", {100, 115}, {72, 72})};
  complete.txtStars = Line(frame, "txtStars", 62, 22.0f);
}

PanelComplete* BuildComplete(Engine::GameObject* screen, GameSceneParts& parts) {
  Panel card = Card(screen, "PanelComplete", "LEVEL COMPLETE", "panel_trophy");
  auto* complete = card.root->AddComponent<PanelComplete>();
  Engine::GameObject* f = card.frame;
  Stars(f, *complete);
  complete->txtScore = Line(f, "txtScore", 22, 40.0f);
  complete->txtHighScore = Line(f, "txtHighScore", -15, 28.0f);
  UiKit::Image(f, "CoinIcon", "coin", {-90, -48}, {40, 40});
  complete->txtCoin = Line(f, "txtCoin", -48, 32.0f, UiKit::kAccentColor);
  complete->btnNext = Action(f, "btnNext", "NEXT", {0, -120}, kWideButton,
                             [complete](Engine::UIButton& b) { complete->ClickNext(b); });
  // Its caption follows the button's width, which is narrower beside WATCH.
  if (Engine::GameObject* caption = complete->btnNext->gameObject->Find("Text"))
    caption->GetComponent<Engine::UINode>()->Stretch();
  // The two layouts NEXT can take. The first repeats the place and size it was just built with,
  // which fits WATCH starting out hidden.
  complete->nextAlone = {{0, -120}, kWideButton};
  // Beside WATCH, NEXT covers -185 to 35 in x and WATCH covers 45 to 185, which leaves a gap of 10
  // and keeps the pair centred on the card. Changing one of them means changing the other.
  complete->nextBesideWatch = {{-75, -120}, {220, kWideButton.y}};
  // Made without Action because its narrower body takes a caption of 28, where Action would give
  // 32 for this height.
  complete->btnWatch = UiKit::Button(f, "btnWatch", "WATCH", {115, -120}, {140, kWideButton.y}, 28.0f);
  complete->btnWatch->AddListener([complete] { complete->ClickWatch(*complete->btnWatch); });
  complete->btnWatch->gameObject->SetActive(false);
  // NEXT makes room for WATCH: both show what the program offers, not the game's state.
  complete->btnWatch->gameObject->inReplayState = false;
  complete->btnNext->gameObject->inReplayState = false;
  Action(f, "btnRestart", "RESTART", {-95, -210}, kSmallButton,
         [complete](Engine::UIButton& b) { complete->ClickRestart(b); });
  parts.backButtons.push_back(Action(f, "btnHome", "HOME", {95, -210}, kSmallButton,
                                     [complete](Engine::UIButton& b) { complete->ClickHome(b); }));
  return complete;
}

// The same price goes into the panel's field and onto the button's label, so what is shown and
// what the panel works with agree as built. The label is not kept, so a later change of the field
// would not reach it.
PanelMoreLive* BuildMoreLive(Engine::GameObject* parent, int price, GameSceneParts& parts) {
  // The game-over card's size, so that it hides that card's ribbon and emblem behind it.
  Panel card = Card(parent, "PanelMoreLive", "CONTINUE?", "panel_heart");
  auto* more = card.root->AddComponent<PanelMoreLive>();
  more->goBg = card.root;
  more->price = price;
  Engine::GameObject* f = card.frame;
  more->txtHint = UiKit::Label(f, "Hint", PanelMoreLive::kHintOffer, {0, 110}, {400, 40}, 24.0f);
  more->txtHint->Reserve(PanelMoreLive::kHintRoom);
  // The caption is left empty because the button shows a coin and a price as its own children,
  // placed from the button's centre. The video button below is put together the same way.
  more->btnBuyCoin = Action(f, "btnBuyCoin", "", {0, 20}, kWideButton,
                            [more](Engine::UIButton& b) { more->ClickBuyCoin(b); });
  UiKit::Image(more->btnBuyCoin->gameObject, "CoinIcon", "coin", {-50, 0}, {44, 44});
  UiKit::Label(more->btnBuyCoin->gameObject, "Price", std::to_string(price), {25, 0}, {120, 50}, 34.0f,
               UiKit::kAccentColor);
  more->btnShowVideo = Action(f, "btnShowVideo", "", {0, -85}, kWideButton,
                              [more](Engine::UIButton& b) { more->ClickShowVideo(b); });
  UiKit::Image(more->btnShowVideo->gameObject, "VideoIcon", "panel_video", {-95, 0}, {52, 52});
  UiKit::Label(more->btnShowVideo->gameObject, "Caption", "WATCH", {30, 0}, {160, 50}, 32.0f);
  parts.backButtons.push_back(Action(f, "btnNoThanks", "No thanks", {0, -190}, kSmallButton,
                                     [more](Engine::UIButton& b) { more->ClickNoThanks(b); }));
  // Switched off here because Replace handles just the game-over root; left on, this panel would
  // appear together with the card it lies over.
  card.root->SetActive(false);
  return more;
}

PanelGameOver* BuildGameOver(Engine::GameObject* screen, int revivePrice, GameSceneParts& parts) {
  Panel card = Card(screen, "PanelGameOver", "GAME OVER", "panel_wreck");
  auto* over = card.root->AddComponent<PanelGameOver>();
  Engine::GameObject* f = card.frame;
  over->txtScore = Line(f, "txtScore", 125, 40.0f);
  over->txtHighScore = Line(f, "txtHighScore", 85, 28.0f);
  over->txtRelaxed = UiKit::Label(f, "txtRelaxed", "", {0, 45}, {420, 30}, 20.0f, UiKit::kAccentColor);
  for (Engine::UIText* line : {over->txtScore, over->txtHighScore, over->txtRelaxed})
    line->Reserve(PanelGameOver::kTextRoom);
  // Lower than the other buttons to fit its gap: it covers -30 to 26, between the relaxed line,
  // which ends at 30, and CONTINUE, which begins at -45.
  over->btnRelaxed = Action(f, "btnRelaxed", "PLAY RELAXED", {0, -2}, {240, 56},
                            [over](Engine::UIButton& b) { over->ClickRelaxed(b); });
  over->btnMoreLive = Action(f, "btnMoreLive", "CONTINUE", {0, -85}, kWideButton,
                             [over](Engine::UIButton& b) { over->ClickContinues(b); });
  Action(f, "btnRestart", "RESTART", {-95, -190}, kSmallButton,
         [over](Engine::UIButton& b) { over->ClickRestart(b); });
  Engine::UIButton* home = Action(f, "btnHome", "HOME", {95, -190}, kSmallButton,
                                  [over](Engine::UIButton& b) { over->ClickHome(b); });
  // Above the game-over card, which stays up behind it.
  over->moreLive = BuildMoreLive(card.root, revivePrice, parts);
  // Added after BuildMoreLive has added its "No thanks" button, so the button of the panel on top
  // comes before the one of the card behind it.
  parts.backButtons.push_back(home);
  // Closes the link in both directions: each of the two panels can now reach the other.
  over->moreLive->panelGameOver = over;
  return over;
}

// Destroys the panel a slot held before, unless it lives on the same object as the new one, which
// would take the new panel with it. An empty slot is simply filled. The new panel ends up switched
// off, which its builder had left undone.
void Replace(Engine::World& world, Engine::Component*& slot, Engine::Component* panel) {
  if (slot && slot->gameObject != panel->gameObject) world.Destroy(slot->gameObject);
  slot = panel;
  panel->gameObject->SetActive(false);
}

}  // namespace

void BuildLevelPanels(GameSceneParts& parts, GamePlayManager& manager) {
  Engine::World& world = parts.world;
  Engine::GameObject* screen = manager.gameObject;
  PanelPause* pause = BuildPause(screen, parts);
  PanelComplete* complete = BuildComplete(screen, parts);
  // The price is read once, at build time, and stays as it is for the life of this panel.
  PanelGameOver* over = BuildGameOver(screen, ShopPrices::Load().revive, parts);
  Replace(world, manager.panelPause, pause);
  Replace(world, manager.panelComplete, complete);
  Replace(world, manager.panelGameOver, over);
  // Both calls come last, when the panels are in their slots and switched off. The continue panel
  // is reached through the game-over one, as it gets no slot of its own here.
  pause->WatchFocus();
  over->moreLive->WatchVideo();
}
