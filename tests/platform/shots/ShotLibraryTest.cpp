// Pattern files: the game's examples load, broken files name the file and the field.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ShotTestKit.h"
#include "platform/core/Resources.h"
#include "tests/support/TempName.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Adds a scratch folder to ShotWorld, so a test can write a pattern as text and load it through
// the real file path. The checks read `errors`, which the log sink installed by ShotWorld::SetUp
// fills.
class ShotLibraryTest : public ShotTestKit::ShotWorld {
 protected:
  // The base runs first because it creates `library` and starts collecting errors; the folder gets
  // its own name under the system's temp directory.
  void SetUp() override {
    ShotWorld::SetUp();
    folder = fs::temp_directory_path() / UniqueTempName("nf_shots");
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    ShotWorld::TearDown();
  }
  // Takes the name without its extension. The stream is a temporary, so it is flushed and closed
  // at the end of its statement and the loader sees the whole text. Writing the same name again
  // replaces the file, but the library changes only when LoadFile is called.
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path file = folder / (name + ".json");
    std::ofstream(file) << text;
    return file;
  }
  // The one error a broken file gives, or "" when it loaded.
  std::string LoadError(const std::string& text) {
    // Earlier loads in the same test may have left errors; without this, errors[0] could belong to
    // a previous case.
    errors.clear();
    fs::path file = Write("broken", text);
    bool loaded = library->LoadFile(file);
    // The return value and the log must agree: a failed load has to log an error and a successful
    // one must log none.
    EXPECT_EQ(loaded, errors.empty()) << text;
    if (errors.empty()) return {};
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    // Drops as many characters as the path has, so "<path>: count: must be at least 1" becomes ":
    // count: must be at least 1" and the expected texts need no temp path.
    return errors[0].substr(file.string().size());
  }

  fs::path folder;
};

TEST_F(ShotLibraryTest, TheGamesPatternFilesAllLoad) {
  fs::path shots = Resources::DataDir() / "shots";
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(shots)) files += entry.path().extension() == ".json";
  // A floor on the count, or an empty folder would pass the next check as 0 == 0.
  EXPECT_GE(files, 6u);
  EXPECT_EQ(library->LoadGamePatterns(), static_cast<int>(files));
  // The message is evaluated only when the check fails, which is when errors.front() exists.
  EXPECT_TRUE(errors.empty()) << errors.front();

  const ShotDef* sequence = library->Find("boss_rings_spiral");
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->kind, ShotKind::Sequence);
  // Must stop the test on a mismatch, since the steps are indexed below.
  ASSERT_EQ(sequence->steps.size(), 4u);
  EXPECT_EQ(sequence->steps[0].kind, ShotKind::Ring);
  EXPECT_EQ(sequence->steps[0].bullet, "BulletBoss");  // steps take the sequence's settings
  EXPECT_FLOAT_EQ(sequence->steps[0].speed, 2.5f);
  EXPECT_EQ(sequence->steps[1].kind, ShotKind::Wait);
  EXPECT_FLOAT_EQ(sequence->steps[2].duration, 2.0f);
}

TEST_F(ShotLibraryTest, BrokenFilesNameTheField) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each `error` is the start of the message after the path. Columns count from 1: in the trailing
  // comma case the comma is column 28 and the brace that breaks the JSON is column 29.
  const Case cases[] = {
      {R"({"kind": "nway", "count": "five"})", ": count: expected an integer, found \"five\""},
      {R"({"kind": "nway", "count": 0})", ": count: must be at least 1"},
      {R"({"kind": "fan"})", ": kind: expected nway, aimed, spiral, ring, random or sequence, found \"fan\""},
      {R"({"count": 3})", ": kind: missing"},
      {R"({"kind": "random", "speedRange": [4]})", ": speedRange: expected 2 elements, found 1"},
      {R"({"kind": "random", "speedRange": [1, "fast"]})",
       ": speedRange[1]: expected a number, found \"fast\""},
      {R"({"kind": "nway", "count": 3.0})", ": count: expected an integer, found 3.0"},
      {R"({"kind": "nway", "count": 5000})", ": count: expected an integer in -100000..1000, found 5000"},
      {R"({"kind": "nway", "speed": 1e6})", ": speed: expected a number in -100000..100000, found 1000000.0"},
      {R"({"kind": "ring", "interval": 0})", ": interval: must be more than 0 seconds"},
      {R"({"kind": "sequence", "steps": [{"kind": "ring"}, {"kind": "ring", "count": -2}]})",
       ": steps[1].count: must be at least 1"},
      {R"({"kind": "sequence", "steps": [{"wait": "long"}]})",
       ": steps[0].wait: expected a number, found \"long\""},
      {R"({"kind": "sequence", "repeat": 0, "steps": [{"kind": "ring"}]})",
       ": steps: a round repeated until stopped must take time"},
      {R"({"kind": "nway", "wait": 1})", ": wait: only a step of a sequence can wait"},
      {R"({"kind": "nway", "count": 3,})", ": line 1, column 29: malformed JSON: "},
      {R"({"kind": "nway", "count": 3, "count": 4})", ": count: appears twice"},
      {R"([1, 2])", ": expected an object, found an array"},
  };
  for (const Case& c : cases) {
    std::string error = LoadError(c.text);
    // Compares only the expected length, so a message may go on with the JSON parser's own words.
    // A case that loads returns "" and fails here.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
  }
  // Every case was written to broken.json, so one lookup shows that none of them left a pattern
  // behind.
  EXPECT_EQ(library->Find("broken"), nullptr);
}

TEST_F(ShotLibraryTest, AnUnknownFieldIsAWarningAndThePatternIsUsed) {
  std::vector<std::string> warnings;
  // Replaces the fixture's sink, which drops warnings. Anything that isn't a warning lands in
  // `errors`, so the emptiness check below covers the other levels too.
  Log::SetSink([&](LogLevel level, std::string_view message) {
    (level == LogLevel::Warning ? warnings : errors).emplace_back(message);
  });
  const fs::path file = Write("typo", R"({"kind": "nway", "count": 3, "spred": 30})");
  EXPECT_TRUE(library->LoadFile(file));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], file.string() + ": spred: unknown field, ignored");
  ASSERT_NE(library->Find("typo"), nullptr);
  EXPECT_EQ(library->Find("typo")->count, 3);
}

// A file under the data folder is reported by its path relative to that folder, unlike the temp
// files above, which are reported by full path.
TEST_F(ShotLibraryTest, FilesOfTheDataFolderAreNamedAsResources) {
  library->LoadFile(Resources::DataDir() / "shots" / "no_such_pattern.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "shots/no_such_pattern.json: cannot open the shot pattern (No such file or directory)");
}

TEST_F(ShotLibraryTest, ABrokenPatternLeavesTheControllerSilent) {
  ASSERT_TRUE(library->LoadFile(Write("fan", R"({"kind": "nway", "bullet": "TestBullet", "count": 3})")));
  ASSERT_TRUE(controller->Configure("fan"));
  // Overwrites fan.json with a bad count while the good pattern is still in the library.
  Write("fan", R"({"kind": "nway", "count": 0})");
  EXPECT_FALSE(library->LoadFile(folder / "fan.json"));
  ASSERT_NE(library->Find("fan"), nullptr);  // the old one stays
  EXPECT_EQ(library->Find("fan")->count, 3);

  // A fresh controller, because the fixture's own is already configured with "fan".
  GameObject* other = world.CreateObject("Other");
  auto* silent = other->AddComponent<ShotController>();
  EXPECT_FALSE(silent->Configure("missing"));
  // Passes the definition directly, so the count is checked without any file being parsed.
  EXPECT_FALSE(silent->Configure(ShotDef{.count = 0}));
  EXPECT_FALSE(silent->IsConfigured());
  silent->StartShot();
  EXPECT_FALSE(silent->IsShooting());
  EXPECT_EQ(pool->Size(), 0u);
  // Nothing clears `errors` during this test, so the total includes the failed reload as well as
  // the calls on `silent`.
  EXPECT_EQ(errors.size(), 4u);
}

TEST_F(ShotLibraryTest, ControllersConfiguredByNameFire) {
  // Added straight to the library, with no file. Two bullets 30 degrees apart and centred on 0
  // leave at -15 and 15. No frame is run before the check, so StartShot itself must fire them, in
  // that order.
  ASSERT_TRUE(
      library->Add(ShotDef{.name = "pair", .bullet = ShotTestKit::kBullet, .count = 2, .spread = 30}));
  ASSERT_TRUE(controller->Configure("pair"));
  controller->StartShot();
  ShotTestKit::ExpectAngles(FlyingAngles(), {-15, 15});
}

}  // namespace
}  // namespace Engine
