#pragma once
#include <string>

// The folder the game's data is read from (--data-dir, NF_DATA_DIR or the one found beside
// the program). The game cannot start without its configuration and its first level.
struct DataFolder {
  static constexpr const char* kMarkers[] = {"GameConfig.json", "Maps/Map1.json"};

  // Empty when `dir` holds the game's data; else one line on what is missing.
  static std::string Problem(const std::string& dir);
};
