/*
 * Builds the canvases the ads are drawn on and keeps raw pointers to the pieces that change later.
 * The helpers stack up: a node gets a position and size, an image or label is put on a node, and a
 * button is put on an image. Each Build function stores its root and pieces in banner, card or
 * log, ShowAd then fills in a house ad, and Forget empties the record when its root is destroyed.
 * A null root therefore means "not built". The Build functions don't check for an existing view,
 * so the caller must look at root first or lose track of the old canvas.
 */
#include "ads/AdCards.h"

#include <string>

#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// A house ad looks like an ad, not like the game: its own dark teal and warm orange.
constexpr Color kBackdropColor{0x020409, 0.88f};
constexpr Color kTitleColor{0xFFFFFF};
constexpr Color kLineColor{0xBFE9E4};
constexpr Color kTagColor{0xFFB347};

GameObject* MakeCanvas(Engine::World& world, const char* name, int sortOrder) {
  GameObject* object = world.CreateObject(name);
  object->AddComponent<Engine::UICanvas>()->sortOrder = sortOrder;
  return object;
}

// The new object goes into the parent's world as its child, so destroying a canvas root takes the
// whole view with it.
Engine::UINode* MakeNode(GameObject* parent, std::string name, Vector2 position, Vector2 size) {
  GameObject* object = parent->GetWorld().CreateObject(std::move(name), parent);
  object->transform.localPosition = {position.x, position.y, 0};
  auto* node = object->AddComponent<Engine::UINode>();
  node->size = size;
  return node;
}

Engine::UIImage* MakeImage(GameObject* parent, std::string name, std::string_view sprite, Vector2 position,
                           Vector2 size, Color color = Color::White()) {
  Engine::UINode* node = MakeNode(parent, std::move(name), position, size);
  auto* image = node->gameObject->AddComponent<Engine::UIImage>();
  image->sprite = std::string(sprite);
  image->color = color;
  return image;
}

Engine::UIText* MakeLabel(GameObject* parent, std::string name, std::string_view text, Vector2 position,
                          Vector2 size, float fontSize, Color color,
                          Engine::TextAlign align = Engine::TextAlign::Center) {
  Engine::UINode* node = MakeNode(parent, std::move(name), position, size);
  auto* label = node->gameObject->AddComponent<Engine::UIText>();
  label->fontSize = fontSize;
  label->color = color;
  label->align = align;
  label->SetText(text);
  return label;
}

// The listener sits on the same object as the image, so the picture's rectangle is also the area
// that can be pressed.
Engine::UIButton* MakeButton(GameObject* parent, std::string name, std::string_view sprite, Vector2 position,
                             Vector2 size, std::function<void()> onClick) {
  Engine::UIImage* image = MakeImage(parent, std::move(name), sprite, position, size);
  auto* button = image->gameObject->AddComponent<Engine::UIButton>();
  button->AddListener(std::move(onClick));
  return button;
}

// Stretched across its parent's width, inset `left` and `right`, `height` tall.
void SpanWidth(Engine::UINode* node, float left, float right, float y, float height) {
  // With the anchors at both sides, size.x is added to the parent's width, so a negative value
  // insets the node. For a 480 wide parent with left 84 and right 112 the width is 480 - 196 =
  // 284. The centre moves by (84 - 112) / 2 = -14, which puts the edges at 84 and 368, and 368 is
  // 112 short of 480.
  node->anchorMin = {0, 0.5f};
  node->anchorMax = {1, 0.5f};
  node->size = {-(left + right), height};
  node->gameObject->transform.localPosition = {(left - right) / 2, y, 0};
}

// Pins the component's node to a point of its parent (0..1 from the bottom-left corner).
void Pin(Engine::Component* component, Vector2 anchor) {
  auto* node = component->gameObject->GetComponent<Engine::UINode>();
  // Both anchors on one point keep the node's own size fixed; its local position then counts as an
  // offset from that point.
  node->anchorMin = node->anchorMax = anchor;
}

}  // namespace

void AdCards::BuildBanner(Engine::World& world, BannerPosition position, BannerSize size,
                          std::function<void()> onClick) {
  // The click listener goes on the strip, so a press anywhere on the banner counts. The strip is
  // anchored to a screen edge, and its pieces are anchored to the strip, so that one layout serves
  // both widths.
  banner.root = MakeCanvas(world, "AdsBanner", AdsPackage::kBannerSortOrder);
  const float height = AdsPackage::kSmartBannerHeight;
  const bool bottom = position == BannerPosition::Bottom;
  // Positions refer to the node's centre, so half the height keeps the strip just inside the edge.
  // At 80 units the centre is 40 above the bottom or 40 below the top. Width 0 is right for the
  // smart banner, whose anchors already span the screen.
  Engine::UINode* strip = MakeNode(banner.root, "Strip", {0, bottom ? height / 2 : -height / 2}, {0, height});
  const float edge = bottom ? 0.0f : 1.0f;
  if (size == BannerSize::Smart) {
    strip->anchorMin = {0, edge};
    strip->anchorMax = {1, edge};
  } else {
    // A standard banner hangs from the middle of the edge and so needs a width of its own.
    strip->anchorMin = strip->anchorMax = {0.5f, edge};
    strip->size = {AdsPackage::kStandardBannerWidth, height};
  }
  auto* back = strip->gameObject->AddComponent<Engine::UIImage>();
  back->sprite = "ad_banner";
  banner.button = strip->gameObject->AddComponent<Engine::UIButton>();
  banner.button->AddListener(std::move(onClick));

  // Art 64 wide centred at 40 covers 8 to 72 from the left, and the texts start at 84. On the
  // right, Play covers 8 to 104 from the edge and the texts stop at 112. Changing one of these
  // sizes means changing the insets of both labels too.
  banner.art = MakeImage(strip->gameObject, "Art", "", {40, 0}, {64, 64});
  Pin(banner.art, {0, 0.5f});
  banner.title = MakeLabel(strip->gameObject, "Title", "", {}, {}, 26, kTitleColor, Engine::TextAlign::Left);
  SpanWidth(banner.title->gameObject->GetComponent<Engine::UINode>(), 84, 112, 14, 30);
  banner.line = MakeLabel(strip->gameObject, "Line", "", {}, {}, 18, kLineColor, Engine::TextAlign::Left);
  SpanWidth(banner.line->gameObject->GetComponent<Engine::UINode>(), 84, 112, -16, 24);
  // Play is only a picture with a label; it has no listener of its own.
  Engine::UIImage* play = MakeImage(strip->gameObject, "Play", "ad_button", {-56, -6}, {96, 44});
  Pin(play, {1, 0.5f});
  MakeLabel(play->gameObject, "Text", "PLAY", {}, {96, 44}, 22, kTitleColor);
  Pin(MakeLabel(strip->gameObject, "Tag", "Ad", {-14, -10}, {24, 18}, 14, kTagColor), {1, 1});
}

void AdCards::BuildCard(Engine::World& world, std::function<void()> onClose,
                        std::function<void()> onInstall) {
  // Both full-screen kinds share this card. It is built with all its pieces, and the owner decides
  // later when close is visible and what countdown says.
  card.root = MakeCanvas(world, "AdsFullScreen", AdsPackage::kFullScreenSortOrder);
  // The backdrop takes every press, so nothing of the game behind the card is touched.
  Engine::UINode* backdrop = MakeNode(card.root, "Backdrop", {}, {});
  backdrop->Stretch();
  backdrop->takesInput = true;
  backdrop->gameObject->AddComponent<Engine::UIImage>()->color = kBackdropColor;

  GameObject* frame = MakeImage(backdrop->gameObject, "Frame", "ad_card", {0, 0}, {460, 720})->gameObject;
  MakeLabel(frame, "Tag", "Ad", {-190, 326}, {60, 30}, 22, kTagColor);
  card.close = MakeButton(frame, "Close", "ad_close", {194, 324}, {60, 60}, std::move(onClose));
  card.art = MakeImage(frame, "Art", "", {0, 110}, {360, 360});
  card.title = MakeLabel(frame, "Title", "", {0, -120}, {420, 50}, 40, kTitleColor);
  card.line = MakeLabel(frame, "Line", "", {0, -172}, {420, 40}, 22, kLineColor);
  card.install = MakeButton(frame, "Install", "ad_button", {0, -252}, {260, 76}, std::move(onInstall));
  MakeLabel(card.install->gameObject, "Text", "PLAY FREE", {}, {260, 76}, 32, kTitleColor);
  card.countdown = MakeLabel(frame, "Countdown", "", {0, -322}, {420, 34}, 24, kTagColor);
}

void AdCards::BuildLog(Engine::World& world) {
  // One order above the full-screen card, so log lines stay readable while an ad is up.
  log.root = MakeCanvas(world, "AdsLog", AdsPackage::kFullScreenSortOrder + 1);
  for (size_t i = 0; i < kLogLines; ++i) {
    log.lines[i] =
        MakeLabel(log.root, "Line" + std::to_string(i), "", {}, {}, 18, kTagColor, Engine::TextAlign::Left);
    Engine::UINode* node = log.lines[i]->gameObject->GetComponent<Engine::UINode>();
    node->anchorMin = {0, 1};
    node->anchorMax = {1, 1};
    // Each line is 16 units narrower than the screen, which leaves 8 on each side. Lines are 22
    // tall and 22 apart, so they touch without overlapping: the centres lie at -14, -36, -58 and
    // -80 from the top edge.
    node->size = {-16, 22};
    node->gameObject->transform.localPosition = {0, -14 - 22 * static_cast<float>(i), 0};
  }
}

// Works for the banner and the card alike. The pointers are used unchecked, so the view must have
// been built.
void AdCards::ShowAd(Engine::UIImage* art, Engine::UIText* title, Engine::UIText* line, const HouseAd& ad) {
  art->sprite = ad.art;
  title->SetText(ad.game);
  line->SetText(ad.line);
}

// Compares addresses only and never looks into the object. Clearing the whole record, not just
// root, keeps pointers to destroyed children from being used, and the empty root makes the next
// show build a new view. Objects that are not one of the three roots change nothing.
void AdCards::Forget(const Engine::GameObject& object) {
  if (&object == banner.root) banner = {};
  if (&object == card.root) card = {};
  if (&object == log.root) log = {};
}
