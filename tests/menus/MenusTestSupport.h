/*
 * Brings up the "Game" scene for a test and drives it with synthetic mouse input. Construction
 * adds the silent clips and registers the scenes before loading one, then runs a frame before it
 * fetches the manager. Lookup paths are relative to the canvas; a press on a path becomes a tap at
 * the centre of that node, and the tap waits out the button's animation. A separate log catcher
 * takes over the engine's sink for as long as it lives.
 */
#pragma once
// Scene "Game" for the menu tests: taps at canvas points and on nodes, the log's lines.
#include <map>
#include <string>
#include <vector>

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

}  // namespace menutest
