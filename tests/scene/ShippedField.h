#pragma once
// The shipped scene "Game" with the shipped templates on a data folder of its own, playing one
// wave of a shipped level at a time, on its own, as that level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/LoadMap.h"
#include "enemies/MapParser.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "shell/GameManager.h"
#include "tests/gameplay/LevelFixture.h"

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

// The shipped templates: nothing stands in for them.
struct Field : leveltest::Game {
  // Without the ship nothing is shot down, and nothing hits back.
  explicit Field(bool withShip) : Game({}, {}, "desktop", withShip, false) {}

  PlayerController& playerShip() { return *dynamic_cast<PlayerController*>(manager().ship); }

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
    Enter(level);
  }

  // The components of a kind under a container, switched on.
  template <class T>
  static std::vector<T*> On(Engine::GameObject& container) {
    std::vector<T*> found;
    container.GetComponentsInChildren(found);
    return found;
  }
};

}  // namespace shippedfield
