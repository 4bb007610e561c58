/*
 * Checks how whole-number saves reach a browser's key-value storage and what the player keeps when
 * they can't. Each store is opened over a fake area that reads and writes one shared set of
 * entries, so a second store sees what the first one wrote, like a reloaded page or another tab.
 * Switches on the shared storage make reading fail or refuse writes after a given number. The
 * tests then compare the store's own values with the raw entries, which differ once saving is off.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/BrowserStore.h"

namespace Engine {
namespace {

// A browser's storage shared by every store made over it, as tabs of one site share theirs.
struct Storage {
  std::map<std::string, std::string> entries;
  // Counts accepted writes only; a refused one leaves it unchanged.
  int writes = 0;
  bool readable = true;
  int refuseAfter = -1;  // writes accepted before the quota is reached; -1: never
};

class FakeArea : public KeyValueArea {
 public:
  // Holds a reference only, so the Storage must outlive every store made over it. In the fixture
  // it is a member, which outlasts the stores opened in a test body.
  explicit FakeArea(Storage& storage) : storage_(storage) {}
  bool ReadAll(const std::string& prefix, std::map<std::string, std::string>& out,
               std::string& problem) const override {
    if (!storage_.readable) {
      problem = "SecurityError";
      return false;
    }
    // A key counts only if the prefix is at its very start, and it is handed over without it:
    // "nebula-flock.coin" arrives as "coin". Keys of other owners are skipped.
    for (const auto& [key, value] : storage_.entries)
      if (key.rfind(prefix, 0) == 0) out[key.substr(prefix.size())] = value;
    return true;
  }
  bool Write(const std::string& key, const std::string& value, std::string& problem) override {
    // Since refusals aren't counted, the limit stays reached: with refuseAfter 1 the first write
    // is accepted and every later one refused.
    if (storage_.refuseAfter >= 0 && storage_.writes >= storage_.refuseAfter) {
      problem = "QuotaExceededError";
      return false;
    }
    ++storage_.writes;
    storage_.entries[key] = value;
    return true;
  }

 private:
  Storage& storage_;
};

class BrowserStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ResetCounts();
    Log::SetSink([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors_.emplace_back(m);
    });
  }
  void TearDown() override { Log::SetSink({}); }
  std::unique_ptr<BrowserStore> Open(bool anotherCopy = false) {
    return std::make_unique<BrowserStore>(std::make_unique<FakeArea>(storage_), anotherCopy);
  }

  Storage storage_;
  std::vector<std::string> errors_;
};

TEST_F(BrowserStoreTest, EveryChangeIsStoredAtOnceAndReadBackByTheNextPage) {
  auto store = Open();
  EXPECT_TRUE(store->CanSave());
  store->SetInt("coin", 120);
  EXPECT_EQ(storage_.entries.at("nebula-flock.coin"), "120");
  store->SetInt("coin", -7);
  store->SetInt("level3", 1);
  // One write for each of the three SetInt calls, including the one that overwrote "coin"; nothing
  // waits for a separate save.
  EXPECT_EQ(storage_.writes, 3);
  storage_.entries["another-site-key"] = "x";

  auto reloaded = Open();
  EXPECT_EQ(reloaded->GetInt("coin"), -7);
  EXPECT_EQ(reloaded->GetInt("level3"), 1);
  EXPECT_FALSE(reloaded->HasKey("another-site-key"));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(BrowserStoreTest, ValuesThatAreNotWholeNumbersAreReportedByKeyAndLeftOut) {
  // Three ways to be damaged: digits followed by letters, a number too large for a 32-bit int, and
  // no digits at all. The sound entry beside them must still load.
  storage_.entries = {{"nebula-flock.coin", "12abc"},
                      {"nebula-flock.best", "99999999999"},
                      {"nebula-flock.empty", ""},
                      {"nebula-flock.power", "4"}};
  auto store = Open();
  EXPECT_FALSE(store->HasKey("coin"));
  EXPECT_FALSE(store->HasKey("best"));
  EXPECT_FALSE(store->HasKey("empty"));
  EXPECT_EQ(store->GetInt("power"), 4);
  EXPECT_TRUE(store->CanSave());
  ASSERT_EQ(errors_.size(), 3u);
  // Entries are read in the key order of std::map, best, coin, empty, so the error about coin is
  // the second.
  EXPECT_NE(errors_[1].find("'coin'"), std::string::npos) << errors_[1];
  store->SetInt("coin", 5);  // a fresh value replaces the damaged one
  EXPECT_EQ(storage_.entries.at("nebula-flock.coin"), "5");
}

TEST_F(BrowserStoreTest, ASecondTabReadsTheSavesSaysSoAndKeepsItsChangesInMemory) {
  // This store is gone at the end of the statement, so the value the second one reads can only
  // come from the shared storage.
  Open()->SetInt("coin", 300);
  auto second = Open(true);
  EXPECT_EQ(second->GetInt("coin"), 300);
  EXPECT_FALSE(second->CanSave());
  EXPECT_NE(second->SaveProblem().find("another copy of the game is running"), std::string::npos);
  second->SetInt("coin", 1);
  EXPECT_EQ(second->GetInt("coin"), 1);
  EXPECT_EQ(storage_.entries.at("nebula-flock.coin"), "300");
  // The single write is the first store's; the second changed only its own copy.
  EXPECT_EQ(storage_.writes, 1);
}

TEST_F(BrowserStoreTest, StorageThatFailsKeepsThePlayInMemoryAndSaysWhy) {
  storage_.refuseAfter = 1;
  auto store = Open();
  store->SetInt("coin", 10);
  store->SetInt("coin", 20);
  // The refused value still counts for this session, although the storage holds the 10 from the
  // accepted write.
  EXPECT_EQ(store->GetInt("coin"), 20);
  EXPECT_FALSE(store->CanSave());
  EXPECT_NE(store->SaveProblem().find("QuotaExceededError"), std::string::npos) << store->SaveProblem();
  store->SetInt("coin", 30);  // no further attempts once refused
  EXPECT_EQ(storage_.entries.at("nebula-flock.coin"), "10");

  // Stores read the storage when they open, so the failure needs a new store to show.
  storage_.readable = false;
  auto unreadable = Open();
  EXPECT_FALSE(unreadable->CanSave());
  EXPECT_NE(unreadable->SaveProblem().find("cannot be read"), std::string::npos);
  unreadable->SetInt("coin", 1);
  EXPECT_EQ(unreadable->GetInt("coin"), 1);

  // With no area at all, the reason passed in has to reach the player through SaveProblem.
  BrowserStore none(nullptr, false, "local storage is turned off");
  EXPECT_FALSE(none.CanSave());
  EXPECT_NE(none.SaveProblem().find("local storage is turned off"), std::string::npos);
}

}  // namespace
}  // namespace Engine
