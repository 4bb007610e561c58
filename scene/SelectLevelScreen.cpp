#include <cmath>
#include <string>
#include <vector>

#include "gameplay/LevelStars.h"
#include "menus/ItemShop.h"
#include "menus/Lines.h"
#include "menus/PanelShop.h"
#include "menus/SelectLevelManager.h"
#include "menus/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICover.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIText.h"
#include "scene/GameSceneParts.h"
#include "scene/Screens.h"
#include "scene/UiKit.h"
#include "shell/Extensions.h"

namespace {

constexpr int kLevels = 20;
constexpr float kLevelSpacing = 150.0f;  // canvas units up the map from one level to the next
constexpr float kMapMargin = 170.0f;     // below level 1 and above the last level
constexpr float kContentHeight = (kLevels - 1) * kLevelSpacing + 2 * kMapMargin;
constexpr float kSwing = 150.0f;   // the path winds this far either side of the middle
constexpr int kPointsPerGap = 20;  // line points from one level to the next: a segment every 4
constexpr float kButtonSize = 96.0f;
constexpr float kGridTop = 30.0f;    // how far the bonus shop's frame and grid sit above the centre
constexpr float kSelectY = -255.0f;  // the buy and sell controls
constexpr Engine::Vector2 kViewportCentre{0, 35};
constexpr Engine::Vector2 kViewportSize{540, 690};

// Level i (from 0) on the winding path, bottom to top, in content units.
Engine::Vector2 LevelPosition(int i) {
  return {kSwing * Engine::PortableSin(0.85f * static_cast<float>(i)),  // the same in every build
          -kContentHeight / 2 + kMapMargin + i * kLevelSpacing};
}

Engine::Vector2 CatmullRom(Engine::Vector2 p0, Engine::Vector2 p1, Engine::Vector2 p2, Engine::Vector2 p3,
                           float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

// A smooth curve through every level, passing each exactly on a segment's line point, with a
// short tail past the last level so that its button also has a segment.
std::vector<Engine::Vector2> PathPoints() {
  std::vector<Engine::Vector2> levels;
  for (int i = -1; i <= kLevels; ++i) levels.push_back(LevelPosition(i));
  std::vector<Engine::Vector2> points;
  for (int gap = 0; gap + 1 < kLevels; ++gap)
    for (int s = 0; s < kPointsPerGap; ++s)
      points.push_back(CatmullRom(levels[gap], levels[gap + 1], levels[gap + 2], levels[gap + 3],
                                  static_cast<float>(s) / kPointsPerGap));
  Engine::Vector2 last = LevelPosition(kLevels - 1);
  for (int s = 0; s <= Lines::kPointsPerSegment; ++s) points.push_back(last + Engine::Vector2{0, 10.0f * s});
  return points;
}

void RegisterLineTemplate(Engine::World& world, const std::string& name) {
  if (world.HasTemplate(name)) return;
  world.RegisterTemplate(name, [name](Engine::World& w, Engine::GameObject* parent) {
    Engine::GameObject* segment = w.CreateObject(name, parent);
    segment->AddComponent<Engine::UINode>()->size = {26, 26};
    segment->AddComponent<Engine::UIImage>()->sprite = "map_line_open";
    return segment;
  });
}

void BuildTopBar(Engine::GameObject* root, SelectLevelManager& map) {
  UiKit::Image(root, "TopStrip", "", {0, 430}, {540, 100}, UiKit::kDimColor);
  // The title keeps to the left so that a five-digit balance still fits at the right edge.
  auto* title =
      UiKit::Label(root, "Title", "SELECT LEVEL", {-110, 430}, {290, 70}, 40.0f, UiKit::kAccentColor);
  title->align = Engine::TextAlign::Left;
  Engine::GameObject* box = UiKit::Node(root, "Coins", {185, 430}, {160, 60});
  UiKit::Image(box, "Icon", "coin", {-55, 0}, {44, 44});
  map.txtCoin = UiKit::Label(box, "txtCoin", "0", {25, 0}, {100, 56}, 34.0f, UiKit::kAccentColor);
  map.txtCoin->align = Engine::TextAlign::Left;
}

Engine::UIButton* LevelButton(Engine::GameObject* content, int i) {
  Engine::Vector2 at = LevelPosition(i);
  Engine::UIImage* image = UiKit::Image(content, "Level" + std::to_string(i + 1), "map_level_open", at,
                                        {kButtonSize, kButtonSize});
  UiKit::Label(image->gameObject, "Text", std::to_string(i + 1), {0, 2}, {kButtonSize, 60}, 40.0f);
  // The best stars won there, under the button; the map shows them once the level is won.
  Engine::GameObject* stars = UiKit::Node(image->gameObject, "Stars", {0, -kButtonSize / 2 - 6}, {84, 26});
  for (int s = 0; s < LevelStars::kMost; ++s)
    UiKit::Image(stars, "Star" + std::to_string(s), "panel_star", {-28.0f + 28.0f * s, 0}, {26, 26});
  stars->SetActive(false);
  return image->gameObject->AddComponent<Engine::UIButton>();
}

void BuildMap(Engine::GameObject* root, SelectLevelManager& map) {
  Engine::World& world = root->GetWorld();
  Engine::GameObject* viewport = UiKit::Node(root, "Map", kViewportCentre, kViewportSize);
  auto* scroll = viewport->AddComponent<Engine::UIScrollView>();
  Engine::GameObject* content = UiKit::Node(viewport, "Content", {0, 0}, {540, kContentHeight});
  scroll->content = content->GetComponent<Engine::UINode>();
  UiKit::Image(content, "Backdrop", "map_bg", {0, 0}, {540, kContentHeight});

  auto* lines = UiKit::Node(content, "Lines", {0, 0}, {540, kContentHeight})->AddComponent<Lines>();
  RegisterLineTemplate(world, lines->go);
  lines->pathData = PathPoints();
  lines->scroll = scroll;
  lines->selectLevel = &map;

  for (int i = 0; i < kLevels; ++i) LevelButton(content, i);
  map.goEff = UiKit::Image(content, "goEff", "map_current", {0, 0}, {150, 150})->gameObject;
  map.goEff->SetActive(false);
  map.trnContent = &content->transform;
  map.lines = lines;
  map.scroll = scroll;
  map.CollectButtons();
}

ItemShop* BuildEntry(Engine::GameObject* grid, Qelto::TypeBonus type, int price, Engine::Vector2 at) {
  std::string name(Qelto::ToName(type));
  Engine::UIImage* slot = UiKit::Image(grid, "Item" + name, "shop_slot", at, {132, 140});
  Engine::GameObject* entry = slot->gameObject;
  entry->AddComponent<Engine::UIButton>();
  UiKit::Image(entry, "imgEff", "shop_glow", {0, 14}, {120, 120});
  UiKit::Image(entry, "img", "shop_" + name, {0, 14}, {78, 78});
  UiKit::Image(entry, "CoinIcon", "coin", {-30, -50}, {26, 26});
  auto* price_label =
      UiKit::Label(entry, "txtCoin", std::to_string(price), {14, -50}, {70, 30}, 24.0f, UiKit::kAccentColor);
  price_label->align = Engine::TextAlign::Left;
  UiKit::Label(entry, "txtCount", "x0", {38, 52}, {56, 30}, 24.0f);
  auto* item = entry->AddComponent<ItemShop>();
  item->type = type;
  item->price = price;
  return item;
}

PanelShop* BuildPanelShop(Engine::GameObject* root, GameSceneParts& parts) {
  ShopPrices prices = ShopPrices::Load();
  Engine::GameObject* panelRoot = UiKit::Screen(root, "PanelShop", {}, UiKit::kDimColor);
  auto* panel = panelRoot->AddComponent<PanelShop>();
  // Everything sits above the bottom 80 units, where the ad banner may show.
  UiKit::Label(panelRoot, "Title", "BONUSES", {0, 372}, {400, 70}, 52.0f, UiKit::kAccentColor);
  Engine::GameObject* hint =
      UiKit::Label(panelRoot, "Hint", "for the next level only", {0, 310}, {420, 40}, 24.0f)->gameObject;
  Engine::GameObject* coins = UiKit::Node(panelRoot, "Coins", {180, 430}, {170, 60});
  UiKit::Image(coins, "Icon", "coin", {-55, 0}, {44, 44});
  panel->txtCoin = UiKit::Label(coins, "txtCoin", "0", {30, 0}, {110, 56}, 34.0f, UiKit::kAccentColor);
  panel->txtCoin->align = Engine::TextAlign::Left;
  UiKit::Frame(panelRoot, "Frame", {0, kGridTop}, {450, 464});

  // The entries share their parent with goBg, which goes between the selected one and the rest.
  Engine::GameObject* grid = UiKit::Node(panelRoot, "Grid", {0, 0}, {540, 960});
  grid->GetComponent<Engine::UINode>()->Stretch();
  panel->goBg = UiKit::Screen(grid, "goBg", {}, UiKit::kDimColor);
  for (int i = 0; i < Qelto::kTypeBonusCount; ++i) {
    auto type = static_cast<Qelto::TypeBonus>(i);
    BuildEntry(grid, type, prices.Of(type),
               {-145.0f + 145.0f * (i % 3), kGridTop + 148.0f - 148.0f * (i / 3)});
  }

  Engine::GameObject* select = UiKit::Node(panelRoot, "trnSelect", {0, kSelectY}, {450, 80});
  panel->btnGiam = UiKit::Button(select, "btnGiam", "SELL", {-115, 0}, {200, 74}, 30.0f);
  panel->btnTang = UiKit::Button(select, "btnTang", "BUY", {115, 0}, {200, 74}, 30.0f);
  panel->trnSelect = &select->transform;
  // In the hint's place above the grid, over the dim that covers the rest.
  panel->txtName =
      UiKit::Label(select, "txtName", "", {0, 322 - kSelectY}, {440, 36}, 28.0f, UiKit::kAccentColor);
  panel->txtAbout = UiKit::Label(select, "txtAbout", "", {0, 290 - kSelectY}, {460, 28}, 22.0f);
  select->AddComponent<Engine::UICover>()->hides = {hint};

  Engine::UIButton* start = UiKit::Button(panelRoot, "btnStart", "START", {0, -350}, {300, 84}, 40.0f);
  start->AddListener([panel, start] { panel->ClickStart(*start); });
  panel->btnWatch = UiKit::Button(panelRoot, "btnWatch", "WATCH", {208, -350}, {108, 70}, 22.0f);
  panel->btnWatch->AddListener([panel] { panel->ClickWatch(*panel->btnWatch); });
  panel->btnWatch->gameObject->inReplayState = false;  // shown when this program keeps a run
  panel->txtWatch = UiKit::Label(panelRoot, "txtWatch", "", {0, -402}, {520, 24}, 18.0f);
  // On the frame's top-right corner, clear of the title.
  Engine::UIButton* close =
      UiKit::PictureButton(panelRoot, "btnClose", "shop_close", {232, kGridTop + 246}, {64, 64});
  close->AddListener([panel, close] { panel->ClickClose(*close); });
  parts.backButtons.push_back(close);
  panelRoot->SetActive(false);
  return panel;
}

}  // namespace

Engine::Component* BuildSelectLevelScreen(GameSceneParts& parts) {
  Engine::GameObject* root = UiKit::Screen(parts.canvas, "SelectLevel", "background");
  auto* map = root->AddComponent<SelectLevelManager>();
  BuildMap(root, *map);
  BuildTopBar(root, *map);
  Engine::UIButton* back = UiKit::Button(root, "btnBack", "BACK", {-160, -355}, {180, 70}, 28.0f);
  back->AddListener([map, back] { map->ClickBack(*back); });
  map->panelShop = BuildPanelShop(root, parts);
  // The panel shows the balance itself, a little apart from the map's counter.
  map->panelShop->gameObject->AddComponent<Engine::UICover>()->hides = {root->Find("Coins"),
                                                                        back->gameObject};
  parts.backButtons.push_back(back);
  root->SetActive(false);
  return map;
}
