/*
 * Builds the upgrade shop panel: a title, a coin counter, two upgrade frames and a back button,
 * all under one root that carries both ShopManager and UpgradeManager. BuildRow lays out one frame
 * and hands back pointers to the widgets that change, and BuildShopScreen copies them into
 * UpgradeManager's fields, once for power and once for max. The value, next-step and price texts
 * start blank, and no listener is attached to the upgrade buttons here.
 */
#include <string>

#include "menus/ShopManager.h"
#include "menus/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "scene/GameSceneParts.h"
#include "scene/Screens.h"
#include "scene/UiKit.h"

namespace {

// Width and gap together set the step from one segment to the next, 40 units. Ten segments then
// cover 394 units, just inside the 400-unit bar node, so a wider segment or gap needs a wider bar.
constexpr float kSegmentWidth = 34.0f;
constexpr float kSegmentGap = 6.0f;

// Carries one line's widgets from BuildRow to BuildShopScreen. The pointers own nothing: the
// objects belong to the scene tree, so a Row is only useful while the screen is being built.
struct Row {
  Engine::UIButton* button = nullptr;
  Engine::UIText* value = nullptr;
  Engine::UIText* next = nullptr;
  Engine::UIText* price = nullptr;
  Engine::Transform* bar = nullptr;
  Engine::GameObject* coin = nullptr;
};

// One upgrade line: its name and icon, its value and what the next step gives, a bar of ten
// segments, and the step's price beside the buy button.
Row BuildRow(Engine::GameObject* root, const char* name, const char* caption, const char* hint,
             const char* icon, float y) {
  // Everything below is a child of this frame, so its positions count from the frame's centre and
  // the whole line moves with y.
  Engine::GameObject* frame = UiKit::Frame(root, name, {0, y}, {480, 250})->gameObject;
  UiKit::Image(frame, "Icon", icon, {-170, 50}, {96, 96});
  auto* title = UiKit::Label(frame, "Title", caption, {40, 80}, {300, 50}, 36.0f, UiKit::kAccentColor);
  title->align = Engine::TextAlign::Left;
  auto* about = UiKit::Label(frame, "Hint", hint, {40, 38}, {300, 34}, 22.0f);
  about->align = Engine::TextAlign::Left;
  Row row;
  row.value = UiKit::Label(frame, "txtValue", "", {-50, 2}, {120, 36}, 28.0f);
  row.value->align = Engine::TextAlign::Left;
  row.next = UiKit::Label(frame, "txtNext", "", {110, 2}, {200, 36}, 24.0f);
  row.next->align = Engine::TextAlign::Left;
  Engine::GameObject* bar = UiKit::Node(frame, "Bar", {0, -40}, {400, 24});
  for (int j = 0; j < UpgradeManager::kBarSegments; ++j) {
    // Centres the row of segments on the bar: with ten segments, j = 0 gives -4.5 * 40 = -180 and
    // j = 9 gives 180. Dividing by 2.0f keeps the half step that an integer division would drop.
    float x = (j - (UpgradeManager::kBarSegments - 1) / 2.0f) * (kSegmentWidth + kSegmentGap);
    UiKit::Image(bar, "Per" + std::to_string(j), "shop_bar_empty", {x, 0}, {kSegmentWidth, 22});
  }
  row.bar = &bar->transform;
  row.coin = UiKit::Image(frame, "CoinIcon", "coin", {-175, -88}, {36, 36})->gameObject;
  row.price = UiKit::Label(frame, "txtPrice", "", {-90, -88}, {130, 46}, 30.0f, UiKit::kAccentColor);
  row.price->align = Engine::TextAlign::Left;
  row.button = UiKit::Button(frame, "btnUpgrade", "UPGRADE", {130, -88}, {190, 62}, 26.0f);
  return row;
}

}  // namespace

Engine::Component* BuildShopScreen(GameSceneParts& parts) {
  Engine::GameObject* root = UiKit::Screen(parts.canvas, "Shop", "background");
  auto* shop = root->AddComponent<ShopManager>();
  UiKit::Label(root, "Title", "UPGRADES", {0, 340}, {460, 90}, 60.0f, UiKit::kAccentColor);
  Engine::GameObject* coins = UiKit::Node(root, "Coins", {150, 430}, {200, 60});
  UiKit::Image(coins, "Icon", "coin", {-70, 0}, {48, 48});
  shop->txtCoin = UiKit::Label(coins, "txtCoin", "0", {25, 0}, {140, 56}, 36.0f, UiKit::kAccentColor);
  shop->txtCoin->align = Engine::TextAlign::Left;

  auto* upgrades = root->AddComponent<UpgradeManager>();
  // The frames are 250 high, so centres at 140 and -140 leave a gap of 30 between them and end at
  // -265, above the back button, whose top is at -320.
  Row power = BuildRow(root, "Power", "WEAPON POWER", "every shot hits harder", "shop_power", 140);
  Row max = BuildRow(root, "Max", "MAX POWER", "max weapon lasts longer", "shop_max", -140);
  upgrades->btnUpgradePower = power.button;
  upgrades->txtValuePower = power.value;
  upgrades->txtNextPower = power.next;
  upgrades->txtPricePower = power.price;
  upgrades->trnPerPower = power.bar;
  upgrades->coinPower = power.coin;
  upgrades->btnUpgradeMax = max.button;
  upgrades->txtValueMax = max.value;
  upgrades->txtNextMax = max.next;
  upgrades->txtPriceMax = max.price;
  upgrades->trnPerMax = max.bar;
  upgrades->coinMax = max.coin;

  Engine::UIButton* back = UiKit::Button(root, "btnBack", "BACK", {-160, -355}, {180, 70}, 28.0f);
  // The pointers are captured by value because the listener runs long after this function has
  // returned.
  back->AddListener([shop, back] { shop->ClickBack(*back); });
  parts.backButtons.push_back(back);
  root->SetActive(false);
  return shop;
}
