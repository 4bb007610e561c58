// A short sample of the difficulty report over the shipped levels: the autopilot plays the
// first levels (the third ends with the egg boss) on two seeds with a new player's upgrades.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/ToolRun.h"

namespace fs = std::filesystem;

using testsupport::ToolRun;

namespace {

fs::path Report() { return testsupport::ToolBeside("difficulty-report"); }

ToolRun RunReport(const std::string& arguments) { return testsupport::RunTool(Report(), arguments); }

// The row of a level in the table: won, lost, unfinished.
bool Row(const std::string& output, int level, int& won, int& lost, int& unfinished) {
  const std::regex row("\\| " + std::to_string(level) + " \\| (\\d+) \\| (\\d+) \\| (\\d+) \\|");
  std::smatch m;
  if (!std::regex_search(output, m, row)) return false;
  won = std::stoi(m[1]);
  lost = std::stoi(m[2]);
  unfinished = std::stoi(m[3]);
  return true;
}

}  // namespace

TEST(DifficultyReport, TheFirstLevelsPlayToTheEndAndTheFirstIsWon) {
  ASSERT_TRUE(fs::exists(Report())) << Report() << " is not built";
  // The shipped data: the tool reads NF_DATA_DIR as the test run sets it.
  const ToolRun run = RunReport("--levels 1-3 --seeds 2 --jobs 3 --upgrades base");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Base upgrades, 2 seeds from 1, no continues"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("unfinished runs: 0 of 6"), std::string::npos) << run.output;
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    int won = 0, lost = 0, unfinished = 0;
    ASSERT_TRUE(Row(run.output, level, won, lost, unfinished)) << run.output;
    EXPECT_EQ(won + lost + unfinished, 2);
    EXPECT_EQ(unfinished, 0);
    if (level == 1) {
      EXPECT_EQ(won, 2) << run.output;
    }
  }
  EXPECT_NE(run.output.find("levels 1-5: won"), std::string::npos) << run.output;
}

TEST(DifficultyReport, BadOptionsAreNamedWithTheUsage) {
  ASSERT_TRUE(fs::exists(Report())) << Report() << " is not built";
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--levels 0", "bad --levels '0'"},        {"--levels 3-1", "bad --levels '3-1'"},
      {"--seeds x", "bad --seeds 'x'"},          {"--upgrades most", "bad --upgrades 'most'"},
      {"--minutes -1", "bad --minutes '-1'"},    {"--frobnicate", "unknown option '--frobnicate'"},
      {"--jobs", "option --jobs needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunReport(c.arguments);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: difficulty-report"), std::string::npos) << run.output;
  }
}
