#include "platform/core/GameObject.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "scene/GameSceneParts.h"
#include "scene/Screens.h"
#include "scene/UiKit.h"
#include "shell/LoadingManager.h"

namespace {

constexpr float kBarHeight = 32.0f;

// The bar grows from its left end: its node is anchored there and centred on half its width.
Engine::UINode* BuildBar(Engine::GameObject* screen, float width) {
  Engine::GameObject* back =
      UiKit::Image(screen, "Bar", "bar_back", {0, -300}, {width, kBarHeight})->gameObject;
  Engine::UIImage* fill = UiKit::Image(back, "imgProgress", "bar_fill", {0, 0}, {0, kBarHeight});
  auto* node = fill->gameObject->GetComponent<Engine::UINode>();
  node->anchorMin = {0.0f, 0.5f};
  node->anchorMax = {0.0f, 0.5f};
  return node;
}

}  // namespace

LoadingManager* BuildLoadingScreen(GameSceneParts& parts) {
  Engine::GameObject* screen = UiKit::Screen(parts.canvas, "Loading", "background");
  auto* loading = screen->AddComponent<LoadingManager>();
  UiKit::Label(screen, "Title", "LOADING", {0, 120}, {480, 90}, 64.0f, UiKit::kAccentColor);
  loading->txtTips = UiKit::Label(screen, "txtTips", "", {0, -200}, {480, 90}, 26.0f);
  loading->txtTips->wrap = true;  // a tip reads on two lines rather than shrinking
  loading->imgProgress = BuildBar(screen, loading->maxDx);
  screen->SetActive(false);
  return loading;
}
