#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

// One advert for another game of ours: what the banner and the full-screen cards show, and
// where tapping it leads.
struct HouseAd {
  std::string game;     // the game's name, the card's title
  std::string line;     // one line that sells it
  std::string art;      // art name (data/art/<art>.svg)
  std::string storeId;  // its package identifier on the store page
};

// How the house-ads package behaves. Which kinds can be served is decided by the program
// (a command-line switch), not by the data file; the rest comes from data/Ads.json.
struct AdsSettings {
  bool banner = false;
  bool interstitial = false;
  bool rewardedVideo = false;
  bool debug = false;  // the gateway's log lines and the on-screen log

  // Real seconds: ads are served whatever the game's time scale.
  float loadSeconds = 1.0f;             // from a request (or the last show) until an ad is ready
  float interstitialCloseDelay = 1.5f;  // before the interstitial's close button appears
  float rewardSeconds = 5.0f;           // the rewarded clip's countdown
  float bannerRefreshSeconds = 30.0f;   // the banner turns to the next house ad
  std::string storeAddress = "https://play.google.com/store/apps/details?id=";
  std::vector<HouseAd> houseAds = {{"Comet Courier", "Race parcels across the asteroid belt!",
                                    "ad_comet_courier", "com.qelto.cometcourier"}};

  // The defaults above overlaid with the file's values. A missing or malformed file, or a
  // bad field, is logged with the file and the field; the defaults stand for what is wrong.
  static AdsSettings Load(std::string_view resource = "Ads");
  static AdsSettings FromJson(const nlohmann::json& document, const std::string& file);
};
