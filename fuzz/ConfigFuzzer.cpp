// The JSON content files read through Engine::JsonReader: the game configuration, the ads
// settings and the waypoint paths. Any bytes give values or messages, never a crash, and the
// configuration always keeps the table lengths the shop indexes by.
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/AdsSettings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Json.h"
#include "platform/paths/PathLibrary.h"
#include "shell/GameConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Read as every content file is.
  Engine::ParsedJson parsed = Engine::ParseJson({reinterpret_cast<const char*>(data), size}, "fuzz.json");
  if (!parsed) {
    if (parsed.problem->Text().empty()) Fuzz::Broken("a refused document without a message");
    return 0;
  }
  const nlohmann::json& document = parsed.document;

  GameConfig config = GameConfig::FromJson(document, "GameConfig.json");
  const DataGame& d = config.dataGame;
  if (d.valuePower.size() < 2) Fuzz::Broken("valuePower shorter than 2");
  if (d.valueMax.empty()) Fuzz::Broken("valueMax empty");
  if (d.pricePower.size() + 1 < d.valuePower.size()) Fuzz::Broken("pricePower shorter than its value table");
  if (d.priceMax.size() + 1 < d.valueMax.size()) Fuzz::Broken("priceMax shorter than its value table");
  for (float value : d.valuePower)
    if (!std::isfinite(value)) Fuzz::Broken("valuePower holds a value that is not finite");

  AdsSettings ads = AdsSettings::FromJson(document, "Ads.json");
  if (ads.houseAds.empty()) Fuzz::Broken("no house ad left");

  Engine::PathLibrary paths;
  paths.LoadFrom(document, "paths.json");
  for (const std::string& name : paths.Names())
    if (!(paths.Get(name)->Length() > 0.0f)) Fuzz::Broken("a path without length was accepted");
  return 0;
}
