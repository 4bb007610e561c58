/*
 * Tests that the shipped game settings load without an error and that bad ones are reported and
 * replaced by usable values. The fixture points the resource loader at the source tree's data and
 * routes log errors into `errors`, so a test can judge a load both by the returned `DataGame` and
 * by what was logged meanwhile. Some tests load by resource name, the others pass hand-made JSON
 * to `FromJson` with the file name its messages should carry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "shell/GameConfig.h"

namespace {

struct Config : ::testing::Test {
  void SetUp() override {
    Engine::Resources::SetDataDir(std::string(NF_SOURCE_DIR) + "/data");
    Engine::Log::SetQuiet(true);
    // The sink holds a pointer to this fixture, so TearDown has to take it out before the fixture
    // is destroyed.
    Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view m) {
      if (level == Engine::LogLevel::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override { Engine::Log::SetSink({}); }
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(Config, TheShippedConfigurationLoadsCleanly) {
  DataGame d = GameConfig::Load().dataGame;
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_GE(d.Health, 1);
  EXPECT_GE(d.Rocket, 0);
  // Power starts at level 1 with the plain damage and rises to about three times it.
  ASSERT_GE(d.valuePower.size(), 11u);
  EXPECT_FLOAT_EQ(d.valuePower[1], 1.0f);
  EXPECT_NEAR(d.valuePower.back(), 3.0f, 0.25f);
  for (size_t i = 2; i < d.valuePower.size(); ++i) EXPECT_GT(d.valuePower[i], d.valuePower[i - 1]) << i;
  // Stops one short of the value list because the price list may be one entry shorter: with 12
  // values the last index compared is 10, which 11 prices still cover.
  for (size_t i = 2; i + 1 < d.valuePower.size(); ++i) EXPECT_GE(d.pricePower[i], d.pricePower[i - 1]) << i;
  EXPECT_GE(d.pricePower.size(), d.valuePower.size() - 1);
  EXPECT_GE(d.priceMax.size(), d.valueMax.size() - 1);
  // The ten steps of each line are what a bar of ten segments shows.
  EXPECT_EQ(d.valuePower.size() - 2, 10u);
  // One entry stands before the ten steps here, against two in `valuePower`: 11 entries against
  // 12.
  EXPECT_EQ(d.valueMax.size() - 1, 10u);
}

TEST_F(Config, FaultsNameTheFileAndFieldAndKeepTheDefaults) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  for (Case c : {Case{R"({"dataGame": {"Rocket": 1, "Bullet": 1, "Coin": 0, "Mana": 0, "pricePower": [1, 2],
                         "valuePower": [1.0, 1.0], "priceMax": [1], "valueMax": [1.0]}})",
                      "dataGame.Health"},
                 Case{R"({"dataGame": {"Health": "three"}})", "dataGame.Health"},
                 Case{R"({"dataGame": {"Health": 1, "valuePower": [1.0, "x"]}})", "valuePower[1]"},
                 Case{R"({"dataGame": {"Health": 1, "valuePower": [1.0, 1.5, 2.0], "pricePower": [10]}})",
                      "dataGame.pricePower"},
                 Case{R"({"settings": {}})", "dataGame"}}) {
    // Without this, a message from an earlier case could satisfy the check for this one.
    errors.clear();
    DataGame d = GameConfig::FromJson(nlohmann::json::parse(c.json), "GameConfig.json").dataGame;
    ASSERT_FALSE(errors.empty()) << c.json;
    bool named = false;
    // File and field have to appear in the same message; two messages naming one each do not
    // count.
    for (const std::string& e : errors)
      named |= e.find("GameConfig.json") != std::string::npos && e.find(c.mentions) != std::string::npos;
    EXPECT_TRUE(named) << errors.front();
    EXPECT_EQ(d.Health, 1);
    EXPECT_GE(d.valuePower.size(), 2u);
    // The case with three values and one price needs at least two prices afterwards, so its short
    // list cannot be kept as it is.
    EXPECT_GE(d.pricePower.size(), d.valuePower.size() - 1);
  }
}

TEST_F(Config, AnUnknownKeyIsAWarningAndTheRestIsUsed) {
  std::vector<std::string> warnings;
  // Takes the place of the fixture's sink. Whatever is not a warning lands in `errors`, so even an
  // informational message would fail this test.
  Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view m) {
    (level == Engine::LogLevel::Warning ? warnings : errors).emplace_back(m);
  });
  nlohmann::json document = nlohmann::json::parse(*Engine::Resources::LoadText("GameConfig"));
  document["dataGame"]["Helth"] = 7;
  document["version"] = 2;
  DataGame d = GameConfig::FromJson(document, "GameConfig.json").dataGame;
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(warnings, (std::vector<std::string>{"GameConfig.json: version: unknown field, ignored",
                                                "GameConfig.json: dataGame.Helth: unknown field, ignored"}));
  EXPECT_EQ(d.Health, document["dataGame"]["Health"].get<int>());
}

TEST_F(Config, AMissingFileGivesTheBuiltInConfiguration) {
  DataGame d = GameConfig::Load("NoSuchConfig").dataGame;
  EXPECT_FALSE(errors.empty());
  EXPECT_EQ(d.Health, DataGame{}.Health);
  EXPECT_EQ(d.valuePower, DataGame{}.valuePower);
}
