// The campaign report over the shipped levels, and its shopping rule on a copy of the data
// whose prices make the rule show: after the first level the player holds what it bought.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/support/ShippedData.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToolRun.h"

namespace fs = std::filesystem;

using testsupport::ToolRun;

namespace {

fs::path Report() { return testsupport::ToolBeside("campaign-report"); }

ToolRun RunReport(const std::string& arguments) { return testsupport::RunTool(Report(), arguments); }

// The shipped data with its own upgrade prices: every other entry is linked to the original.
void CopyWithPrices(const fs::path& to, int powerPrice, int maxPrice) {
  const fs::path from = ShippedDataDir();
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::directory_iterator(from))
    if (e.path().filename() != "GameConfig.json") fs::create_symlink(e.path(), to / e.path().filename());
  nlohmann::json config = nlohmann::json::parse(std::ifstream(from / "GameConfig.json"));
  nlohmann::json& game = config["dataGame"];
  for (auto& p : game["pricePower"]) p = powerPrice;
  for (auto& p : game["priceMax"]) p = maxPrice;
  std::ofstream(to / "GameConfig.json") << config.dump(2);
}

// The "power, max when won" cell of a level's row.
bool HeldWhenWon(const std::string& output, int level, int& power, int& max) {
  const std::regex row("\\n\\| " + std::to_string(level) + " \\|(?: [^|]+ \\|){4} (\\d+), (\\d+) \\|");
  std::smatch m;
  if (!std::regex_search(output, m, row)) return false;
  power = std::stoi(m[1]);
  max = std::stoi(m[2]);
  return true;
}

}  // namespace

TEST(CampaignReport, PlayersFinishTheFirstLevelsAndTheTableSaysHow) {
  ASSERT_TRUE(fs::exists(Report())) << Report() << " is not built";
  const ToolRun run = RunReport("--players 2 --levels 2 --jobs 2");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Campaign, 2 players from seed 1, no continues"), std::string::npos)
      << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex("\\n\\| 1 \\| 2 \\| 1, 1 \\|"))) << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex("\\n\\| 2 \\| 2 \\| \\d+, \\d+ \\|"))) << run.output;
  EXPECT_NE(run.output.find("finished by 2 of 2 players"), std::string::npos) << run.output;
}

TEST(CampaignReport, CoinsGoToPowerFirstThenToTheMaxLine) {
  ASSERT_TRUE(fs::exists(Report())) << Report() << " is not built";
  const struct {
    int powerPrice;
    int maxPrice;
    int power;  // held when level 2 is won
    int max;
  } cases[] = {
      {1, 1, 11, 10},       // one coin a step: level 1 pays for every step of both lines
      {1000000, 1, 1, 10},  // power beyond reach: the coins go to the max line
      {1000000, 1000000, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.powerPrice) + " a power step, " + std::to_string(c.maxPrice) +
                 " a max step");
    TempFolder data("campaign-data");
    CopyWithPrices(data.path, c.powerPrice, c.maxPrice);
    const ToolRun run = RunReport("--players 1 --levels 2 --data-dir '" + data.path.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    int power = -1, max = -1;
    ASSERT_TRUE(HeldWhenWon(run.output, 2, power, max)) << run.output;
    EXPECT_EQ(power, c.power) << run.output;
    EXPECT_EQ(max, c.max) << run.output;
  }
}

TEST(CampaignReport, BadOptionsAreNamedWithTheUsage) {
  ASSERT_TRUE(fs::exists(Report())) << Report() << " is not built";
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--players 0", "bad --players '0'"},      {"--levels x", "bad --levels 'x'"},
      {"--minutes 0", "bad --minutes '0'"},      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--jobs", "option --jobs needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunReport(c.arguments);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: campaign-report"), std::string::npos) << run.output;
  }
}
