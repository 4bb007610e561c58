/*
 * Turns a JSON document into ad settings, starting from the built-in defaults and overriding what
 * the document supplies. Problems are collected and logged together at the end, so a faulty
 * document still yields settings. Load adds the reading of the resource and falls back to the
 * defaults when that fails.
 */
#include "ads/AdsSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

AdsSettings AdsSettings::FromJson(const nlohmann::json& document, const std::string& file) {
  // The switches for each ad kind and for debug are not read from the document; they keep their
  // defaults.
  AdsSettings settings;
  std::vector<std::string> errors;
  Engine::JsonReader root(document, file, errors);
  root.Fields({"loadSeconds", "interstitialCloseDelay", "rewardSeconds", "bannerRefreshSeconds",
               "storeAddress", "houseAds"});
  settings.loadSeconds = root.FloatIn("loadSeconds", 0.0f, 60.0f, settings.loadSeconds);
  settings.interstitialCloseDelay =
      root.FloatIn("interstitialCloseDelay", 0.0f, 30.0f, settings.interstitialCloseDelay);
  settings.rewardSeconds = root.FloatIn("rewardSeconds", 0.5f, 60.0f, settings.rewardSeconds);
  settings.bannerRefreshSeconds =
      root.FloatIn("bannerRefreshSeconds", 5.0f, 600.0f, settings.bannerRefreshSeconds);
  settings.storeAddress = root.String("storeAddress", settings.storeAddress);

  Engine::JsonReader list = root.Array("houseAds");
  std::vector<HouseAd> ads;
  for (size_t i = 0; i < list.Size(); ++i) {
    Engine::JsonReader entry = list[i];
    entry.Fields({"game", "line", "art", "storeId"});
    // The error count before and after tells whether this entry read cleanly. One faulty entry out
    // of three drops only itself and leaves two.
    size_t before = errors.size();
    HouseAd ad{entry.String("game"), entry.String("line"), entry.String("art"), entry.String("storeId")};
    if (errors.size() == before) ads.push_back(std::move(ad));
  }
  // A document without the list keeps the built-in ads silently; a list with no usable entry is
  // reported.
  if (list.IsPresent() && ads.empty()) list.Error("has no usable house ad; showing the built-in one");
  if (!ads.empty()) settings.houseAds = std::move(ads);

  for (const std::string& error : errors) Engine::Log::Error(error);
  return settings;
}

AdsSettings AdsSettings::Load(std::string_view resource) {
  Engine::Loaded<nlohmann::json> document = Engine::Resources::LoadJson(resource);
  if (!document) {
    Engine::Log::Warning(std::string(resource) + ": using the built-in house ads");
    return {};
  }
  return FromJson(*document, document.file);
}
