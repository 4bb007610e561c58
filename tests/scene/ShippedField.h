#pragma once
// The shipped scene "Game" with the shipped templates on a data folder of its own, playing one
// wave of a shipped level at a time, on its own, as that level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/LoadMap.h"
#include "enemies/MapParser.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/store/MemoryStore.h"
#include "scene/GameScene.h"
#include "scene/Scenes.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "tests/gameplay/LevelFixture.h"
#include "tests/shell/ShellTestSupport.h"

namespace shippedfield {

namespace fs = std::filesystem;

inline constexpr int kLevels = 20;

// The shipped levels, read from the source tree before any test replaces a file.
inline const std::vector<Qelto::MapData>& Shipped() {
  static const std::vector<Qelto::MapData> levels = [] {
    std::vector<Qelto::MapData> read;
    const fs::path dir = fs::path(NF_SOURCE_DIR) / "data" / "Maps";
    for (int n = 1; n <= kLevels; ++n) {
      const fs::path file = dir / ("Map" + std::to_string(n) + ".json");
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      Qelto::MapParseResult parsed = Qelto::MapParser::Parse(text.str(), file.string(), {});
      EXPECT_TRUE(parsed.map.has_value()) << file;
      read.push_back(parsed.map.value_or(Qelto::MapData{}));
    }
    return read;
  }();
  return levels;
}

inline const Qelto::InfoMap& ShippedWave(int level, int wave) {
  return Shipped()[static_cast<size_t>(level - 1)].lsInfo[static_cast<size_t>(wave)];
}

struct Field {
  // Without the ship nothing is shot down, and nothing hits back.
  explicit Field(bool withShip) : dataDir(leveltest::MakeDataDir()), runtime(Options(dataDir)) {
    Engine::World& w = world();
    shelltest::AddSilentClips(*w.GetSystem<Engine::AudioSystem>(), 0.5f);
    RegisterScenes(w);
    w.LoadScene(kGameSceneName);
    w.Frame();
    game = GameManager::Registered();
    if (PlayerShip* ship = play().ship; ship && !withShip) {
      play().ship = nullptr;
      ship->Body().SetActive(false);
    }
  }
  ~Field() {
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
  }

  Engine::World& world() { return runtime.GetWorld(); }
  GamePlayManager& play() { return *dynamic_cast<GamePlayManager*>(game->gamePlayManager); }
  LoadMap& loader() { return *play().loadMap; }
  PlayerController& ship() { return *dynamic_cast<PlayerController*>(play().ship); }

  // Plays wave `wave` (from 0) of shipped level `level` alone; returns once the loading
  // screen has gone, as the wave's banner shows.
  void Play(int level, int wave) {
    const Qelto::MapData& shipped = Shipped()[static_cast<size_t>(level - 1)];
    Qelto::MapData single = shipped;
    single.lsInfo = {shipped.lsInfo[static_cast<size_t>(wave)]};
    single.haveBoss = shipped.KindOfWave(wave) == Qelto::WaveKind::Boss;
    std::ofstream(dataDir / "Maps" / ("Map" + std::to_string(level) + ".json"))
        << Qelto::MapParser::Write(single);
    game->ChangeState(Scene::HOME);
    world().Frame();
    game->level = level;
    game->ChangeState(Scene::GAMEPLAY);
    RunUntil([this] { return !game->loadManager->gameObject->ActiveSelf(); }, 10.0f);
  }

  // Runs frames until the condition holds; false when `seconds` of game time went first.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    const double end = world().Time() + seconds;
    while (!done()) {
      if (world().Time() > end) return false;
      world().Frame();
    }
    return true;
  }

  // The components of a kind under a container, switched on.
  template <class T>
  static std::vector<T*> On(Engine::GameObject& container) {
    std::vector<T*> found;
    container.GetComponentsInChildren(found);
    return found;
  }

  fs::path dataDir;
  Engine::Runtime runtime;
  GameManager* game = nullptr;

 private:
  static Engine::RuntimeOptions Options(const fs::path& dir) {
    Engine::RuntimeOptions options;
    options.store = std::make_unique<Engine::MemoryStore>();
    options.dataDir = dir.string();
    options.seed = 7;
    return options;
  }
};

}  // namespace shippedfield
