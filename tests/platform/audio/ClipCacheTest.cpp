/*
 * Exercises ClipCache against a real temporary folder: samples are written under a clip name and
 * its recipe text, and a read must give them back only when both match. The second test overwrites
 * a stored entry with damaged bytes and points caches at places that cannot hold one. In each of
 * those cases the read has to come back empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/audio/Synth.h"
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
  // A reference into temp, so temp must stay declared above it, and cache, which is built from it,
  // below.
  const fs::path& folder = temp.path;
  ClipCache cache{folder};
  const std::vector<int16_t> samples{1, -2, 300, -32000, 7};
};

TEST_F(ClipCacheTest, KeepsSamplesPerRecipeTextAndAChangedRecipeReplacesItsEntry) {
  EXPECT_FALSE(cache.Read("click", "{\"voices\": []}")) << "nothing kept yet";
  cache.Write("click", "{\"voices\": []}", samples);
  cache.Write("bonus", "{}", {9, 9});
  EXPECT_EQ(cache.Read("click", "{\"voices\": []}"), samples);
  EXPECT_FALSE(cache.Read("click", "{\"voices\": [ ]}")) << "another recipe text is another sound";
  EXPECT_FALSE(cache.Read("bonus", "{\"voices\": []}")) << "names are not shared";

  cache.Write("click", "{\"voices\": [ ]}", {4, 5});
  EXPECT_EQ(cache.Read("click", "{\"voices\": [ ]}"), (std::vector<int16_t>{4, 5}));
  EXPECT_FALSE(cache.Read("click", "{\"voices\": []}"));
  EXPECT_EQ(Entries().size(), 2u) << "the old click entry is gone, bonus stays";
  EXPECT_EQ(cache.Read("bonus", "{}"), (std::vector<int16_t>{9, 9}));
}

// A cut-short, foreign or padded file is rendered over, never played; a cache that cannot be
// written is only no saving.
TEST_F(ClipCacheTest, DamagedEntriesAreNeverPlayedAndAnUnwritableFolderIsQuiet) {
  cache.Write("click", "r", samples);
  ASSERT_EQ(Entries().size(), 1u);
  const fs::path entry = Entries()[0];
  std::string whole;
  {
    std::ifstream in(entry, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string foreign = whole;
  foreign[0] = 'X';
  // Keeps the entry's real first eight bytes and zeroes the next eight, so a genuine start alone
  // must not be enough for a read.
  std::string empty = whole.substr(0, 8) + std::string(8, '\0');
  for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole + "zz", foreign, empty,
                                   whole.substr(0, 10), std::string()}) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Read opens the entry.
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(cache.Read("click", "r")) << bytes.size() << " bytes";
  }

  // A regular file stands where the cache expects its folder, so no entry can be created beneath
  // it.
  const fs::path file = folder / "not-a-folder";
  std::ofstream(file) << "x";
  ClipCache blocked(file);
  blocked.Write("click", "r", samples);
  EXPECT_FALSE(blocked.Read("click", "r"));
  // Braces are needed here: with parentheses the line would declare a function.
  ClipCache none{fs::path()};
  none.Write("click", "r", samples);
  EXPECT_FALSE(none.Read("click", "r"));
}

}  // namespace
