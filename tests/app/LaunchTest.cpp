// What a launch decides before play: the seed, the data folder, the help text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/GameSession.h"
#include "platform/core/World.h"
#include "platform/engine/Replay.h"
#include "platform/store/MemoryStore.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TempName.h"

namespace {

namespace fs = std::filesystem;

// Plays no frame: the seed returned is what the constructor settled on from the options.
uint64_t SeedOf(const CommandLine& cl) {
  GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
  return session.Seed();
}

}  // namespace

TEST(Launch, WithoutASeedEachLaunchPlaysADifferentGame) {
  std::set<uint64_t> seeds;
  // A set drops repeats, so four entries below mean that no two of the four launches drew the same
  // seed.
  for (int i = 0; i < 4; ++i) seeds.insert(SeedOf(ParsedOptions({"--headless", "--level", "1"})));
  EXPECT_EQ(seeds.size(), 4u);
  for (uint64_t seed : seeds) EXPECT_LE(seed, static_cast<uint64_t>(INT64_MAX));  // --seed takes it back
  EXPECT_EQ(SeedOf(ParsedOptions({"--headless", "--seed", "7"})), 7u);
  // Zero is a seed like another when it is given, and must not be taken for a missing option.
  EXPECT_EQ(SeedOf(ParsedOptions({"--headless", "--seed", "0"})), 0u);
}

// A recording without --seed keeps the fresh seed, so it plays back the same game.
TEST(Launch, ARecordingKeepsTheSeedItWasPlayedWith) {
  const std::string path = (fs::temp_directory_path() / (UniqueTempName("nf-launch-test") + ".rep")).string();
  CommandLine cl =
      ParsedOptions({"--headless", "--autoplay", "--level", "1", "--frames", "900", "--record", path});
  uint64_t seed = 0;
  {
    GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
    seed = session.Seed();
    // A fixed fallback seed of 1 would replay just as well, so the matching hashes below could not
    // show that the seed was fresh.
    EXPECT_NE(seed, 1u);
    session.RunHeadless();
    ASSERT_TRUE(session.Finish());
    EXPECT_EQ(session.Recording().seed, seed);
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = ReplayFromFile(path, ShippedDataDir());
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  fs::remove(path);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("900 frames match"), std::string::npos) << out;
}

TEST(Launch, AFolderWithoutTheGamesDataIsNamedWithWhatIsMissing) {
  const fs::path root = fs::temp_directory_path() / UniqueTempName("nf-launch-data");
  fs::remove_all(root);
  fs::create_directories(root / "Maps");
  // Both files are missing here. Each step then adds the file just named, so the next message has
  // to move on to the next gap.
  EXPECT_NE(DataFolder::Problem(root.string()).find("no GameConfig.json"), std::string::npos);
  // The unnamed stream closes at the end of the statement, so the file is complete on disk before
  // the folder is looked at again.
  std::ofstream(root / "GameConfig.json") << "{}";
  EXPECT_NE(DataFolder::Problem(root.string()).find("no Maps/Map1.json"), std::string::npos);
  std::ofstream(root / "Maps" / "Map1.json") << "{}";
  EXPECT_EQ(DataFolder::Problem(root.string()), "");
  EXPECT_NE(DataFolder::Problem((root / "absent").string()).find("is not a folder"), std::string::npos);
  // A path that exists but is a plain file gets the same answer as one that does not exist.
  EXPECT_NE(DataFolder::Problem((root / "GameConfig.json").string()).find("is not a folder"),
            std::string::npos);
  EXPECT_EQ(DataFolder::Problem(ShippedDataDir()), "");
  fs::remove_all(root);
}

TEST(Launch, HelpEndsWithHowToPlayAndTheWindowKeys) {
  const std::string usage = CommandLine::Usage("nebula-flock");
  // Needs no check for npos: that is the largest size_t, so a missing --version fails the first
  // order comparison below.
  const size_t options = usage.find("--version");
  const size_t howTo = usage.find("How to play:");
  const size_t keys = usage.find("In the window:");
  ASSERT_NE(howTo, std::string::npos);
  ASSERT_NE(keys, std::string::npos);
  EXPECT_LT(options, howTo);
  EXPECT_LT(howTo, keys);
  // The search starts at the how-to-play heading, so a word found only among the options above it
  // does not count.
  for (const char* word : {"drag", "slows down", "rocket", "F11", "Esc", "quit", "wheel", "arrow keys"})
    EXPECT_NE(usage.find(word, howTo), std::string::npos) << word;
}
