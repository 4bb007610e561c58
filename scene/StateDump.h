#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class World;
}

// The game's state as an outside tool sees it: a JSON document of the game manager, the level
// and its counters, the world's level run (LevelRun), the settings store, the ship, the
// switched-on copies of each template, and where each enemy, meteor, boss, enemy projectile
// and pickup in play is; and named hashes of the same state for replays.
class StateDump {
 public:
  // Every settings-store key the game knows, in the order of shell/StoreKeys.h.
  static std::vector<std::string_view> StoreKeyNames();

  // Pretty-printed JSON of the state after the last frame.
  static std::string Json(Engine::World& world);
  // Writes Json() to `path`; false (and a logged error naming the file) when it cannot.
  static bool Write(Engine::World& world, const std::string& path);

  // Names of the hashes, and their values now, in the same order.
  static std::vector<std::string> HashNames();
  static std::vector<uint64_t> Hashes(Engine::World& world);
};
