#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

// Starting values of a level and the two shop upgrade tables. The "power" upgrade level
// indexes valuePower and pricePower, the "maxpower" level valueMax and priceMax; a value
// table's length - 1 is the highest level of its line.
struct DataGame {
  int Health = 1;  // one hit ends a life; relaxed play has hearts of its own
  int Rocket = 2;
  int Bullet = 1;  // kept for the data file's shape; play starts every weapon at level 1
  int Coin = 0;    // kept for the data file's shape; the balance lives in the settings store
  int Mana = 0;
  std::vector<int> pricePower{150, 150};
  std::vector<float> valuePower{1.0f, 1.0f};
  std::vector<int> priceMax{120};
  std::vector<float> valueMax{1.0f};
};

// The game's configuration, read once from data/GameConfig.json and never written.
struct GameConfig {
  DataGame dataGame;

  // Faults (a missing or malformed file, a missing field or one of the wrong type, a table
  // too short) are logged with the file and field; the affected values keep their defaults.
  static GameConfig Load(std::string_view resource = "GameConfig");
  static GameConfig FromJson(const nlohmann::json& document, const std::string& file);
};
