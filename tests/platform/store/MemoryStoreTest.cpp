/*
 * Checks the in-memory store and the folder that SaveDirectory picks from the environment. One
 * store starts able to save, and the other is built with a problem text, so it reports that it
 * cannot save yet still holds values. The folder test rewrites process-wide variables, which its
 * fixture records before the test and puts back after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/store/MemoryStore.h"

namespace Engine {
namespace {

TEST(MemoryStore, KeepsValuesAndGivesDefaultsForAbsentKeys) {
  MemoryStore store;
  EXPECT_FALSE(store.HasKey("best"));
  EXPECT_EQ(store.GetInt("best"), 0);
  EXPECT_EQ(store.GetInt("best", 7), 7);
  store.SetInt("best", -3);
  store.SetInt("best", 12);
  EXPECT_TRUE(store.HasKey("best"));
  EXPECT_EQ(store.GetInt("best", 7), 12);
  EXPECT_TRUE(store.CanSave());
  EXPECT_EQ(store.SaveProblem(), "");
}

TEST(MemoryStore, CanStandInForAStoreThatCannotSave) {
  MemoryStore store("Progress cannot be saved: disk full.");
  store.SetInt("coins", 5);
  EXPECT_EQ(store.GetInt("coins"), 5);
  EXPECT_FALSE(store.CanSave());
  EXPECT_EQ(store.SaveProblem(), "Progress cannot be saved: disk full.");
}

class SaveDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // The text is copied because a later setenv may invalidate getenv's pointer. An unset
      // variable is kept as nullopt, so TearDown can remove it again instead of setting it to an
      // empty string.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SaveDirectoryTest, FollowsXdgThenHomeAndHonoursOverride) {
  setenv("HOME", "/home/pat", 1);
  setenv("XDG_DATA_HOME", "/data/pat", 1);
  EXPECT_EQ(SaveDirectory(), "/data/pat/nebula-flock");
  EXPECT_EQ(SaveDirectory("/tmp/saves"), "/tmp/saves");
  // A relative path here is passed over as if the variable were unset, so the result comes from
  // HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(SaveDirectory(), "/home/pat/.local/share/nebula-flock");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SaveDirectory(), "/home/pat/.local/share/nebula-flock");
  unsetenv("HOME");
  EXPECT_EQ(SaveDirectory(), "");
}

}  // namespace
}  // namespace Engine
