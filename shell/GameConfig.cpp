#include "shell/GameConfig.h"

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace {

// A whole table or none of it: a table with a bad entry keeps the built-in one.
template <class T>
void ReadTable(const Engine::JsonReader& parent, const char* field, std::vector<T>& out) {
  Engine::JsonReader list = parent.Array(field);
  if (!list.IsPresent()) return;
  if (list.Size() == 0) return list.Error("must not be empty");
  size_t before = list.ErrorCount();
  std::vector<T> values;
  for (size_t i = 0; i < list.Size(); ++i) {
    if constexpr (std::is_integral_v<T>)
      values.push_back(list[i].AsInt());
    else
      values.push_back(list[i].AsFloat());
  }
  if (list.ErrorCount() == before) out = std::move(values);
}

// The shop reads price[m] for every level m below the last one of the value table.
void FitPrices(const Engine::JsonReader& data, const char* field, std::vector<int>& prices, size_t levels) {
  size_t needed = levels > 1 ? levels - 1 : 1;
  if (prices.size() >= needed) return;
  data.FieldError(field, "has " + std::to_string(prices.size()) + " entries, the value table needs " +
                             std::to_string(needed) + "; repeating the last price");
  prices.resize(needed, prices.back());
}

}  // namespace

GameConfig GameConfig::FromJson(const nlohmann::json& document, const std::string& file) {
  GameConfig config;
  DataGame& d = config.dataGame;
  std::vector<std::string> errors;
  Engine::JsonReader root(document, file, errors);
  root.Fields({"dataGame"});
  Engine::JsonReader data = root.Object("dataGame");
  if (data.IsPresent()) {
    data.Fields(
        {"Health", "Rocket", "Bullet", "Coin", "Mana", "pricePower", "valuePower", "priceMax", "valueMax"});
    d.Health = data.IntIn("Health", 1, 99, d.Health);
    d.Rocket = data.IntIn("Rocket", 0, 99, d.Rocket);
    d.Bullet = data.IntIn("Bullet", 0, 99, d.Bullet);
    d.Coin = data.IntIn("Coin", 0, 1000000, d.Coin);
    d.Mana = data.IntIn("Mana", 0, 999, d.Mana);
    ReadTable(data, "pricePower", d.pricePower);
    ReadTable(data, "valuePower", d.valuePower);
    ReadTable(data, "priceMax", d.priceMax);
    ReadTable(data, "valueMax", d.valueMax);
    // Power starts at level 1, so its table needs an entry 1.
    if (d.valuePower.size() < 2) {
      data.FieldError("valuePower",
                      "needs at least 2 entries (power starts at level 1); repeating the first");
      d.valuePower.resize(2, d.valuePower.front());
    }
    FitPrices(data, "pricePower", d.pricePower, d.valuePower.size());
    FitPrices(data, "priceMax", d.priceMax, d.valueMax.size());
  }
  for (const std::string& error : errors) Engine::Log::Error(error);
  return config;
}

GameConfig GameConfig::Load(std::string_view resource) {
  Engine::Loaded<nlohmann::json> document = Engine::Resources::LoadJson(resource);
  if (!document) {
    // The reason is logged already; say what the game does about it.
    Engine::Log::Warning(std::string(resource) + ": using the built-in configuration");
    return {};
  }
  return FromJson(*document, document.file);
}
