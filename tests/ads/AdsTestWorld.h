/*
 * Sets up an ads test so that it can drive frames, clicks and stored settings by hand. The
 * constructor adds the systems to the world, installs the ads package on them and then points the
 * program's log at two vectors that tests can read. A click travels from canvas to screen
 * coordinates through the camera, then into the input system, and is played out by two world
 * frames. The raw pointers are views into the world and must not be used after it is gone.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsPackage.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/UI.h"

// A world with the services the ads need (store, platform, input, UI, drawing), the ads
// package with quick, known timings, and a mouse that clicks UI buttons where they are.
class AdsTestWorld {
 public:
  static constexpr float kLoad = 1.0f;
  static constexpr float kCloseDelay = 1.5f;
  static constexpr float kReward = 5.0f;

  static AdsSettings AllOn() {
    AdsSettings s;
    s.banner = s.interstitial = s.rewardedVideo = true;
    s.loadSeconds = kLoad;
    s.interstitialCloseDelay = kCloseDelay;
    s.rewardSeconds = kReward;
    s.houseAds = {{"Comet Courier", "Race parcels!", "ad_comet_courier", "com.qelto.cometcourier"},
                  {"Reef Diver", "Dive deep!", "ad_reef_diver", "com.qelto.reefdiver"}};
    return s;
  }

  explicit AdsTestWorld(AdsSettings settings = AllOn(), std::string platform = "android") {
    world.AddSystem<Engine::Services>(std::make_unique<Engine::MemoryStore>(), std::move(platform));
    input = world.AddSystem<Engine::InputSystem>();
    ui = world.AddSystem<Engine::UISystem>();
    render = world.AddSystem<Engine::RenderSystem>();
    ads = AdsPackage::Install(world, std::move(settings));
    // The sink goes in after the install, so lines logged while the world is being built are not
    // collected here. An error lands in both lists.
    Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view line) {
      if (level == Engine::LogLevel::Error) errors.emplace_back(line);
      logged.emplace_back(line);
    });
  }
  // Clears the sink because it holds this: errors and logged are destroyed before world, so a line
  // logged during the world's teardown would otherwise be appended to a dead vector.
  ~AdsTestWorld() { Engine::Log::SetSink({}); }

  Engine::SettingsStore& Store() { return Engine::Services::Of(world).Store(); }

  // Presses and releases the mouse over the centre of the node, one frame each.
  void Click(const Engine::Component* onNode) {
    ClickAt(onNode->gameObject->GetComponent<Engine::UINode>()->CanvasRect().Center());
  }
  void ClickAt(Engine::Vector2 canvas) {
    Engine::Vector2 screen = render->GetCamera().CanvasToScreen(canvas);
    input->FeedMouseButton(Engine::MouseButton::Left, true, screen);
    world.Frame();
    input->FeedMouseButton(Engine::MouseButton::Left, false, screen);
    world.Frame();
  }

  Engine::World world;
  Engine::InputSystem* input = nullptr;
  Engine::UISystem* ui = nullptr;
  Engine::RenderSystem* render = nullptr;
  AdsPackage* ads = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> logged;
};
