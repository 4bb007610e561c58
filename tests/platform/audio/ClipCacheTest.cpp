/*
 * Checks a folder of rendered sounds, where Write keeps samples under a name and its recipe text
 * and Read returns them only for that same pair. Anything else found there has to count as a miss,
 * so that the caller renders again and the next Write replaces it. The tests go from normal use,
 * through foreign or damaged things planted in an entry's place, to a folder that cannot be
 * written at all.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/engine/Runtime.h"
#include "tests/support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class ClipCacheTest : public ::testing::Test {
 protected:
  std::vector<fs::path> Entries() const { return temp.Files(); }

  TempFolder temp{"nf-clip-cache"};
  // Refers into temp and is used to build cache, so the three must stay declared in this order.
  const fs::path& folder = temp.path;
  ClipCache cache{folder};
  const std::vector<int16_t> samples{1, -2, 300, -32000, 7};
};

TEST_F(ClipCacheTest, KeepsSamplesPerRecipeTextAndAChangedRecipeReplacesItsEntry) {
  EXPECT_FALSE(cache.Read("click", "{\"voices\": []}")) << "nothing kept yet";
  cache.Write("click", "{\"voices\": []}", samples);
  cache.Write("bonus", "{}", {9, 9});
  EXPECT_EQ(cache.Read("click", "{\"voices\": []}"), samples);
  // One added space is enough for a miss: the recipe is compared as text, not by its meaning.
  EXPECT_FALSE(cache.Read("click", "{\"voices\": [ ]}")) << "another recipe text is another sound";
  EXPECT_FALSE(cache.Read("bonus", "{\"voices\": []}")) << "names are not shared";

  // A name has one entry at a time, so the new recipe drops the old one instead of adding a file.
  cache.Write("click", "{\"voices\": [ ]}", {4, 5});
  EXPECT_EQ(cache.Read("click", "{\"voices\": [ ]}"), (std::vector<int16_t>{4, 5}));
  EXPECT_FALSE(cache.Read("click", "{\"voices\": []}"));
  EXPECT_EQ(Entries().size(), 2u) << "the old click entry is gone, bonus stays";
  EXPECT_EQ(cache.Read("bonus", "{}"), (std::vector<int16_t>{9, 9}));
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whatever is found in an entry's place is never played, never waited on and never written
// through: the next write puts a whole entry there, and nothing outside the folder changes.
TEST_F(ClipCacheTest, AnythingButAWholeEntryIsRenderedOverAndNothingOutsideIsTouched) {
  // A real entry supplies both the path to plant at and the bytes from which the near-valid cases
  // are made.
  cache.Write("click", "r", samples);
  ASSERT_EQ(Entries().size(), 1u);
  const fs::path entry = Entries()[0];
  const std::string whole = Contents(entry);
  TempFolder elsewhere{"nf-clip-cache-elsewhere"};
  fs::create_directories(elsewhere.path);
  const fs::path outside = elsewhere.path / "precious.txt";

  auto bytes = [&](std::string text) {
    // Captured by value, because the planter runs long after this call has returned.
    return [text](const fs::path& at) { std::ofstream(at, std::ios::binary) << text; };
  };
  auto count = [](uint64_t n) { return std::string(reinterpret_cast<const char*>(&n), sizeof n); };
  std::string foreign = whole;
  foreign[0] = 'X';
  std::string damaged = whole;
  // Flips one bit near the end, among the samples. The length stays right, so only a check of the
  // contents can notice it.
  damaged[damaged.size() - 3] ^= 0x40;
  const std::string magic = whole.substr(0, 8);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  // The wrapping cases aim at a size check done in 64 bits with two bytes per sample: 2^63 samples
  // come to 2^64 bytes, which wraps to 0 and matches a bare header, and 2^63 + 1 wraps to 2, which
  // matches the trailing "xy".
  const Case cases[] = {
      {"garbage", bytes("not a sound at all, but long enough to hold a header")},
      {"empty", bytes("")},
      {"truncated", bytes(whole.substr(0, whole.size() - 1))},
      {"padded", bytes(whole + "zz")},
      {"foreign magic", bytes(foreign)},
      {"no samples", bytes(magic + count(0) + count(0))},
      {"count wrapping to the size", bytes(magic + count(1ull << 63) + count(0))},
      {"count wrapping past the size", bytes(magic + count((1ull << 63) + 1) + count(0) + "xy")},
      {"samples damaged, size right", bytes(damaged)},
      {"link to a file elsewhere",
       [&](const fs::path& at) {
         std::ofstream(outside) << "keep me";
         fs::create_symlink(outside, at);
       }},
      {"link to a pipe elsewhere",
       [&](const fs::path& at) {
         // Opening a pipe that has no writer blocks a plain read, so a cache that followed the
         // link would hang here.
         ASSERT_EQ(::mkfifo(outside.c_str(), 0600), 0);
         fs::create_symlink(outside, at);
       }},
      {"pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"folder",
       [](const fs::path& at) {
         // The folder is not empty, so neither a plain remove nor a rename over it would succeed.
         fs::create_directories(at / "inside");
         std::ofstream(at / "inside" / "file") << "x";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes a link itself, not its target; the target is cleared separately so that each case
    // starts from nothing.
    fs::remove_all(entry);
    fs::remove_all(outside);
    c.plant(entry);
    // Noted now, because Write replaces the link.
    const bool linked = fs::is_symlink(entry);
    EXPECT_FALSE(cache.Read("click", "r"));
    cache.Write("click", "r", samples);
    EXPECT_EQ(cache.Read("click", "r"), samples) << "rendered again and kept";
    // symlink_status does not follow links, so a link left in place would fail even if it led to a
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry))) << "a file of its own in the entry's place";
    EXPECT_EQ(Entries(), std::vector<fs::path>{entry}) << "nothing left aside";
    // Leaves out the pipe case, where reading the contents would block.
    if (linked && fs::is_regular_file(outside)) {
      EXPECT_EQ(Contents(outside), "keep me");
    }
  }
}

// A cache that cannot be written is only no saving, said once.
TEST_F(ClipCacheTest, AnUnwritableFolderWarnsOnceAndRendersEveryTime) {
  // A regular file where the folder should be makes writing fail for every user, while permissions
  // would not stop root.
  const fs::path file = folder / "not-a-folder";
  fs::create_directories(folder);
  std::ofstream(file) << "x";
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  ClipCache blocked(file);
  blocked.Write("click", "r", samples);
  blocked.Write("bonus", "r", samples);
  // The sink refers to the local list above, so it is taken off before the test ends.
  Log::SetSink({});
  EXPECT_FALSE(blocked.Read("click", "r"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Sound cache: cannot keep"), std::string::npos) << warnings[0];
  // With an empty path nothing is kept and each read is a miss.
  ClipCache none{fs::path()};
  none.Write("click", "r", samples);
  EXPECT_FALSE(none.Read("click", "r"));
}

}  // namespace
