#pragma once
// Helpers shared by the game-shell, home-screen and scene tests.
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/UINode.h"
#include "shell/LevelLoader.h"

namespace shelltest {

// A runtime whose in-memory store starts with `saved`; `store` stays readable afterwards.
struct Game {
  explicit Game(const std::map<std::string, int>& saved = {}, std::string platform = "desktop")
      : runtime(Options(saved, std::move(platform), store)) {
    Engine::Log::SetQuiet(true);
  }
  Engine::World& world() { return runtime.GetWorld(); }
  Engine::AudioSystem& audio() { return *world().GetSystem<Engine::AudioSystem>(); }

  Engine::SettingsStore* store = nullptr;
  Engine::Runtime runtime;

 private:
  static Engine::RuntimeOptions Options(const std::map<std::string, int>& saved, std::string platform,
                                        Engine::SettingsStore*& store) {
    auto memory = std::make_unique<Engine::MemoryStore>();
    for (const auto& [key, value] : saved) memory->SetInt(key, value);
    store = memory.get();
    Engine::RuntimeOptions options;
    options.store = std::move(memory);
    options.platformName = std::move(platform);
    return options;
  }
};

// Silent clips of known lengths, so tests need not render the recipes and can tell when a
// sound has ended.
inline void AddSilentClips(Engine::AudioSystem& audio, float seconds = 0.5f) {
  for (const char* name :
       {"click",       "enemy_hit", "enemy_death", "space_enemy_death", "ship_death", "bonus",
        "music_home",  "music_map", "music_play",  "impact1",           "impact2",    "impact3",
        "impact4",     "impact5",   "impact6",     "impact7",           "impact8",    "enemy_hit_b",
        "enemy_hit_c", "impact7_b", "impact7_c"})
    audio.Clips().Add(Engine::AudioClip::Silent(name, seconds));
}

// A press and release of the mouse over the middle of a UI node, a frame each.
inline void Tap(Engine::World& world, const Engine::GameObject& object) {
  Engine::Rect r = object.GetComponent<Engine::UINode>()->CanvasRect();
  Engine::Camera& camera = world.GetSystem<Engine::RenderSystem>()->GetCamera();
  Engine::Vector2 screen = camera.CanvasToScreen(Engine::Vector2{r.x + r.width / 2, r.y + r.height / 2});
  auto* input = world.GetSystem<Engine::InputSystem>();
  input->FeedMouseButton(Engine::MouseButton::Left, true, screen);
  world.Frame();
  input->FeedMouseButton(Engine::MouseButton::Left, false, screen);
  world.Frame();
}

// Stands in for the level loader of the in-level screen.
class FakeLoader : public Engine::Component, public LevelLoader {
 public:
  void Init() override { ++inits; }
  void Prepare() override {
    ++prepares;
    initsBeforePrepare = inits;
  }
  void ResetData() override { ++resets; }
  int inits = 0;
  int prepares = 0;
  int initsBeforePrepare = -1;
  int resets = 0;
};

}  // namespace shelltest
