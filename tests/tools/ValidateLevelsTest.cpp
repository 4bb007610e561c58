/*
 * Runs the validate-levels program on folders of level data and checks its exit status and the
 * lines it prints. The fixture takes the shipped data folder from NF_DATA_DIR; one test validates
 * it in place, the others build a small altered copy in the temporary folder and remove it after
 * the last run. Warnings alone leave the status at 0, and a fault makes it 1.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ToolRun.h"

namespace fs = std::filesystem;

using testsupport::ToolRun;

namespace {

fs::path Validator() { return testsupport::ToolBeside("validate-levels"); }

// The quotes keep a folder name with spaces as one argument, since RunTool hands the line to a
// shell.
ToolRun RunValidator(const fs::path& dataDir) {
  return testsupport::RunTool(Validator(), "'" + dataDir.string() + "'");
}

class ValidateLevelsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Validator())) << Validator() << " is not built";
    const char* dir = std::getenv("NF_DATA_DIR");
    // Checked before the assignment, because a path cannot be made from a null pointer; a failed
    // assertion here also keeps the test body from running.
    ASSERT_NE(dir, nullptr);
    data_ = dir;
  }
  fs::path data_;
};

TEST_F(ValidateLevelsTest, ShippedLevelsPassWithASummary) {
  const ToolRun run = RunValidator(data_);
  EXPECT_EQ(run.status, 0) << run.output;
  // The count is fixed, so adding or removing a shipped level means changing it here.
  EXPECT_NE(run.output.find("validate-levels: 20 levels"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("all good"), std::string::npos) << run.output;
}

TEST_F(ValidateLevelsTest, EachFaultIsOneLineNamingFileWaveAndCell) {
  const fs::path copy = fs::temp_directory_path() / ("nf-validate-" + std::to_string(getpid()));
  // Clears what an earlier process with the same id may have left; copy_file throws when its
  // target already exists.
  fs::remove_all(copy);
  fs::create_directories(copy / "Maps");
  fs::copy_file(data_ / "paths.json", copy / "paths.json");
  std::ifstream in(data_ / "Maps" / "Map1.json");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The first cell's health, whatever its kind and the shipped number, becomes a string.
  const std::string from = "\"Health\": ";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  // The cut ends just before the comma, which stays: "Health": 5, turns into "Health": "five", and
  // the file is still valid JSON.
  const size_t end = text.find(',', at + from.size());
  ASSERT_NE(end, std::string::npos);
  text.replace(at, end - at, from + "\"five\"");
  std::ofstream(copy / "Maps" / "Map1.json") << text;
  // Map2 is never written, so the gap before Map3 is the second of the three faults. Each
  // temporary stream closes at the end of its statement, so the files are complete when the tool
  // reads them.
  std::ofstream(copy / "Maps" / "Map3.json") << "{";

  const ToolRun run = RunValidator(copy);
  // The output is already held in run, so the copy can go before the checks, whatever they find.
  fs::remove_all(copy);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Maps/Map1.json: wave 1, cell 1: Health: expected an integer, found \"five\"\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Maps/Map2.json: missing"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Maps/Map3.json: line 1, column 2: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("validate-levels: 3 faults"), std::string::npos) << run.output;
}

TEST_F(ValidateLevelsTest, WarningsArePrintedApartAndDoNotFail) {
  const fs::path copy = fs::temp_directory_path() / ("nf-validate-warn-" + std::to_string(getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy / "Maps");
  fs::copy_file(data_ / "paths.json", copy / "paths.json");
  std::ifstream in(data_ / "Maps" / "Map1.json");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A field the loader does not know, before the first one.
  text.insert(text.find('{') + 1, "\"music\": \"loud\", ");
  std::ofstream(copy / "Maps" / "Map1.json") << text;

  // Map1 on its own is enough: with no later map present, the absence of Map2 is not a fault.
  ToolRun run = RunValidator(copy);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("warning: Maps/Map1.json: music: unknown field, ignored\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("paths: playable, 1 warning\n"), std::string::npos) << run.output;

  // A fault still fails the run, and the warning is still shown after it.
  std::ofstream(copy / "Maps" / "Map2.json") << "{";
  // The same folder again, now with a Map2 that breaks off after its brace, so one fault and the
  // earlier warning must appear together.
  run = RunValidator(copy);
  fs::remove_all(copy);
  EXPECT_EQ(run.status, 1) << run.output;
  const size_t fault = run.output.find("Maps/Map2.json: line 1, column 2: ");
  const size_t warning = run.output.find("warning: Maps/Map1.json: music");
  ASSERT_NE(fault, std::string::npos) << run.output;
  // Both are offsets into the same text, so the smaller one was printed first.
  EXPECT_LT(fault, warning) << run.output;
  EXPECT_NE(run.output.find("validate-levels: 1 fault, 1 warning\n"), std::string::npos) << run.output;
}

}  // namespace
