#pragma once
#include <array>
#include <functional>
#include <string_view>

#include "ads/AdsPackage.h"

namespace Engine {
class GameObject;
class UIImage;
class UINode;
}  // namespace Engine

// The package's own UI: the banner strip, the full-screen card (interstitial and rewarded
// clip) and the on-screen log, each a canvas of its own above the game's. Built on demand;
// a scene switch destroys them, and Forget() clears what went.
struct AdCards {
  static constexpr size_t kLogLines = 4;

  struct Banner {
    Engine::GameObject* root = nullptr;
    Engine::UIButton* button = nullptr;
    Engine::UIImage* art = nullptr;
    Engine::UIText* title = nullptr;
    Engine::UIText* line = nullptr;
  };
  struct Card {
    Engine::GameObject* root = nullptr;
    Engine::UIImage* art = nullptr;
    Engine::UIText* title = nullptr;
    Engine::UIText* line = nullptr;
    Engine::UIText* countdown = nullptr;
    Engine::UIButton* close = nullptr;
    Engine::UIButton* install = nullptr;
  };
  struct ScreenLog {
    Engine::GameObject* root = nullptr;
    std::array<Engine::UIText*, kLogLines> lines{};
  };

  Banner banner;
  Card card;
  ScreenLog log;

  void BuildBanner(Engine::World& world, BannerPosition position, BannerSize size,
                   std::function<void()> onClick);
  void BuildCard(Engine::World& world, std::function<void()> onClose, std::function<void()> onInstall);
  void BuildLog(Engine::World& world);
  static void ShowAd(Engine::UIImage* art, Engine::UIText* title, Engine::UIText* line, const HouseAd& ad);
  // Clears the view whose root this is.
  void Forget(const Engine::GameObject& object);
};
