#pragma once
// Scene "Game" for the menu tests: taps at canvas points and on nodes, the log's lines.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UINode.h"
#include "scene/Scenes.h"
#include "shell/GameManager.h"
#include "tests/shell/ShellTestSupport.h"

namespace menutest {

inline constexpr int kPressFrames = 13;  // a little over the 0.2 s press animation

// Every line the engine logs while it lives.
struct LogLines {
  LogLines() {
    Engine::Log::SetQuiet(false);
    // The sink captures this, so the object must stay in place until its destructor clears the
    // sink. Every level other than Error lands in infos.
    Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view line) {
      (level == Engine::LogLevel::Error ? errors : infos).emplace_back(line);
    });
  }
  ~LogLines() {
    Engine::Log::SetSink({});
    Engine::Log::SetQuiet(true);
  }
  bool HasError(std::string_view part) const {
    for (const std::string& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> infos;
  std::vector<std::string> errors;
};

struct Game {
  explicit Game(const std::map<std::string, int>& saved = {}, std::string platform = "desktop")
      : game(saved, std::move(platform)) {
    shelltest::AddSilentClips(game.audio(), 100.0f);
    RegisterScenes(world);
    world.LoadScene("Game");
    world.Frame();
    manager = GameManager::Registered(world);
  }
  Engine::GameObject* Find(const std::string& path) { return world.Find("Canvas/" + path); }
  template <class T>
  T* Get(const std::string& path) {
    Engine::GameObject* object = Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // A press and release at a canvas point, then the press animation.
  void TapAt(Engine::Vector2 canvas) {
    Engine::Camera& camera = world.GetSystem<Engine::RenderSystem>()->GetCamera();
    Engine::Vector2 screen = camera.CanvasToScreen(canvas);
    auto* input = world.GetSystem<Engine::InputSystem>();
    // Press and release are fed in separate frames, so the button is down for one whole frame.
    input->FeedMouseButton(Engine::MouseButton::Left, true, screen);
    world.Frame();
    input->FeedMouseButton(Engine::MouseButton::Left, false, screen);
    world.Frame();
    world.RunFrames(kPressFrames);
  }
  void Press(const std::string& path) {
    Engine::GameObject* object = Find(path);
    // A failed ASSERT returns from this method only; the calling test carries on.
    ASSERT_NE(object, nullptr) << path;
    Engine::Rect r = object->GetComponent<Engine::UINode>()->CanvasRect();
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
  }
  int Stored(const char* key) const { return game.store->GetInt(key); }

  shelltest::Game game;
  Engine::World& world = game.world();
  GameManager* manager = nullptr;
};

// A player of the shipped scene, who enters a level as a person does.
struct Player {
  static constexpr int kLoadingFrames = 400;  // more than the bar takes to fill

  explicit Player(const std::map<std::string, int>& saved = {}) : game(saved) {}

  Engine::World& world() { return game.world; }
  GamePlayManager& play() { return *GamePlayManager::Instance(world()); }
  PlayerController& ship() { return *PlayerController::Instance(world()); }
  bool Shown(const std::string& path) {
    Engine::GameObject* object = game.Find(path);
    return object && object->ActiveInHierarchy();
  }
  bool Loading() { return Shown("Loading"); }
  void RunUntil(const std::function<bool()>& done, int maxFrames = kLoadingFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) world().Frame();
  }

  // Home, PLAY, the level's button on the map, START in the bonus shop: the loading screen.
  void EnterLevel(int level) {
    game.Press("Home/btnStart");
    game.Press("SelectLevel/Map/Content/Level" + std::to_string(level));
    game.Press("SelectLevel/PanelShop/btnStart");
  }
  // ... and through the loading screen into play.
  void PlayLevel(int level) {
    EnterLevel(level);
    RunUntil([this] { return !Loading(); });
    world().Frame();
  }

  Game game;
};

}  // namespace menutest
