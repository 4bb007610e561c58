/*
 * Drives SqliteStore through real files in a temporary folder of the test's own, and reads the
 * results back through the store, through plain file bytes or through a separate SQLite
 * connection. The fixture gathers what is logged as an error, so a test can demand exactly one
 * complaint or none. The tests cover ordinary saving, files that are damaged or foreign, folders
 * that refuse writes, odd stored values and the folding of the journal into the main file. Many of
 * them close one store before opening the next, because a second store on the same file cannot
 * save while the first is open.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/robustness/ProcessSupport.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, since the stream iterator is then at its
// end from the start.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed when the statement ends, before a caller
// can open the file again.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folder; what an earlier process with the same id may have left is removed first.
    dir_ = fs::temp_directory_path() / ("nf-store-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "settings.sqlite";
    // The sink holds a pointer to this fixture, so TearDown has to take it off before the fixture
    // is gone. Warnings are not gathered here; a test that wants them sets its own sink.
    Log::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error) errors_.emplace_back(message);
    });
  }
  void TearDown() override {
    Log::SetSink({});
    // ReadOnlyFolder takes the write permission away, and if it stops early the folder is still
    // read-only. Entries of such a folder cannot be deleted, so the permission comes back before
    // remove_all.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  // The files in the folder whose names start with "settings.sqlite.damaged-".
  std::vector<fs::path> DamagedCopies() const {
    // The journal files of a damaged store carry the same prefix and are left out, so one damaged
    // file counts as one copy.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with("settings.sqlite.damaged-") &&
          !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
        found.push_back(entry.path());
    return found;
  }

  void WriteSampleStore() {
    auto store = SqliteStore::Open(file_);
    // The 200 rows make the file large enough for the truncation test, which needs more than 8192
    // bytes. The store closes when the function returns.
    for (int i = 0; i < 200; ++i) store->SetInt("level" + std::to_string(i), i);
  }

  fs::path dir_;
  fs::path file_;
  std::vector<std::string> errors_;
};

TEST_F(SqliteStoreTest, EverySetIsOnDiskAtOnceAndSurvivesReopening) {
  auto store = SqliteStore::Open(file_);
  ASSERT_TRUE(store->CanSave()) << store->SaveProblem();
  store->SetInt("best", 1200);
  store->SetInt("coins", -5);
  store->SetInt("best", 1500);

  // A second store on the file while the first is still open sees its values: nothing waits
  // for close. It is a second copy of the game, so it keeps its own changes in memory.
  auto reader = SqliteStore::Open(file_);
  EXPECT_EQ(reader->GetInt("best"), 1500);
  EXPECT_FALSE(reader->CanSave());
  EXPECT_NE(reader->SaveProblem().find("another copy of the game is running"), std::string::npos)
      << reader->SaveProblem();
  // This 1 must stay in the reader's memory: the reopened store below still has to find 1500.
  reader->SetInt("best", 1);
  reader.reset();
  store.reset();
  // Opening the second store, writing to it and closing both may log one error in total. It is
  // cleared so that the last check speaks of the reopening alone.
  ASSERT_EQ(errors_.size(), 1u);
  errors_.clear();

  auto reopened = SqliteStore::Open(file_);
  EXPECT_TRUE(reopened->CanSave()) << reopened->SaveProblem();
  EXPECT_EQ(reopened->GetInt("best"), 1500);
  EXPECT_EQ(reopened->GetInt("coins"), -5);
  EXPECT_TRUE(reopened->DamagedCopy().empty());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SqliteStoreTest, AbsentKeysGiveTheFallback) {
  auto store = SqliteStore::Open(file_);
  EXPECT_FALSE(store->HasKey("music"));
  EXPECT_EQ(store->GetInt("music"), 0);
  EXPECT_EQ(store->GetInt("music", 1), 1);
  // The stored 0 equals the default fallback, so only HasKey and a fallback of 1 can tell it from
  // an absent key.
  store->SetInt("music", 0);
  EXPECT_TRUE(store->HasKey("music"));
  EXPECT_EQ(store->GetInt("music", 1), 0);
}

TEST_F(SqliteStoreTest, KeysAreDataNotSql) {
  // The key closes both kinds of quotes and ends a statement, so it would break any SQL that was
  // pasted together from it.
  const std::string key = "it's\"); DROP TABLE settings; --";
  // The store is a temporary and closes at the end of this statement, so the next line opens the
  // file as its only user.
  SqliteStore::Open(file_)->SetInt(key, 42);
  auto store = SqliteStore::Open(file_);
  EXPECT_EQ(store->GetInt(key), 42);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SqliteStoreTest, UsesWalJournalAndCreatesMissingFolders) {
  file_ = dir_ / "deep" / "er" / "settings.sqlite";
  SqliteStore::Open(file_)->SetInt("a", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // WAL mode is recorded in the database file itself, so an independent connection sees the mode
  // the store chose. It is read-only and cannot have set the mode on its own.
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// One way to spoil a store: make writes the bad file at the given path, and name marks the round
// in a failure message.
struct Damage {
  const char* name;
  std::function<void(const fs::path& file, SqliteStoreTest&)> make;
};

class DamagedFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<int> {};

// Makes a sound SQLite database that has a table of its own but no settings table.
void MakeForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

const Damage kDamages[] = {
    {"empty file", [](const fs::path& f, SqliteStoreTest&) { WriteBytes(f, ""); }},
    {"garbage",
     [](const fs::path& f, SqliteStoreTest&) { WriteBytes(f, std::string(5000, '\x5a') + "not sqlite"); }},
    {"text file", [](const fs::path& f, SqliteStoreTest&) { WriteBytes(f, "best=1200\n"); }},
    {"foreign database", [](const fs::path& f, SqliteStoreTest&) { MakeForeignDatabase(f); }},
    {"truncated to its header",
     [](const fs::path& f, SqliteStoreTest&) {
       // A SQLite header is exactly 100 bytes, so the file still starts like a database while its
       // pages are gone.
       MakeForeignDatabase(f);
       fs::resize_file(f, 100);
     }},
};

TEST_F(SqliteStoreTest, DamagedFilesAreKeptAsideAndAFreshStoreBegins) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // Each round needs an empty folder, or the copies kept by earlier rounds would spoil the count
    // of one below.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    errors_.clear();
    damage.make(file_, *this);
    // The bytes are taken before Open, which puts the damaged file aside and starts a fresh one
    // under its name.
    const std::string original = ReadBytes(file_);

    auto store = SqliteStore::Open(file_);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find("damaged"), std::string::npos) << errors_[0];
    ASSERT_EQ(DamagedCopies().size(), 1u);
    EXPECT_EQ(store->DamagedCopy(), DamagedCopies()[0]);
    EXPECT_EQ(ReadBytes(store->DamagedCopy()), original);

    EXPECT_TRUE(store->CanSave());
    EXPECT_FALSE(store->HasKey("best"));
    store->SetInt("best", 9);
    store.reset();
    EXPECT_EQ(SqliteStore::Open(file_)->GetInt("best"), 9);
    // Still the one error from the first Open: the fresh store was written, closed and reopened
    // without a complaint.
    EXPECT_EQ(errors_.size(), 1u);
  }
}

TEST_F(SqliteStoreTest, TruncatedStoreIsTreatedAsDamaged) {
  WriteSampleStore();
  const auto size = fs::file_size(file_);
  ASSERT_GT(size, 8192u);
  // The first half stays intact, header included, so the damage shows only in the pages that are
  // missing.
  fs::resize_file(file_, size / 2);

  auto store = SqliteStore::Open(file_);
  EXPECT_FALSE(store->DamagedCopy().empty());
  EXPECT_FALSE(store->HasKey("level3"));
  EXPECT_TRUE(store->CanSave());
  ASSERT_EQ(errors_.size(), 1u);
}

TEST_F(SqliteStoreTest, DamageTwiceInOneSecondNeverOverwritesTheFirstCopy) {
  WriteBytes(file_, "first");
  auto first = SqliteStore::Open(file_)->DamagedCopy();
  // This replaces the fresh store that the first Open left, so the second Open finds damage again,
  // usually within the same second. The two copies still need different names.
  WriteBytes(file_, "second");
  auto second = SqliteStore::Open(file_)->DamagedCopy();
  ASSERT_NE(first, second);
  EXPECT_EQ(ReadBytes(first), "first");
  EXPECT_EQ(ReadBytes(second), "second");
}

TEST_F(SqliteStoreTest, JournalFilesTravelWithTheDamagedFile) {
  WriteBytes(file_, "garbage");
  // SQLite looks for a journal under the database's name plus -wal. Left behind, this one would
  // lie beside the fresh store, so it has to move along with the damaged file.
  WriteBytes(fs::path(file_.string() + "-wal"), "stale journal");
  auto store = SqliteStore::Open(file_);
  ASSERT_FALSE(store->DamagedCopy().empty());
  EXPECT_EQ(ReadBytes(store->DamagedCopy().string() + "-wal"), "stale journal");
  store->SetInt("a", 1);
  store.reset();
  EXPECT_EQ(SqliteStore::Open(file_)->GetInt("a"), 1);
}

TEST_F(SqliteStoreTest, FolderThatCannotBeCreatedKeepsValuesInMemory) {
  // A plain file stands where a parent folder is needed, so creating the folders fails even for
  // root.
  WriteBytes(dir_ / "blocker", "a file where a folder should be");
  auto store = SqliteStore::Open(dir_ / "blocker" / "saves" / "settings.sqlite");
  EXPECT_FALSE(store->CanSave());
  EXPECT_NE(store->SaveProblem().find("Progress cannot be saved"), std::string::npos);
  EXPECT_NE(store->SaveProblem().find("blocker"), std::string::npos) << store->SaveProblem();
  ASSERT_EQ(errors_.size(), 1u);
  store->SetInt("best", 3);
  EXPECT_EQ(store->GetInt("best"), 3);
}

TEST_F(SqliteStoreTest, ReadOnlyFolderKeepsWhatWasSavedAndRunsInMemory) {
  SqliteStore::Open(file_)->SetInt("best", 700);
  // Everyone may read and enter the folder but not write to it, so no new file, a journal
  // included, can be created there.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Root ignores file modes, so under root the read-only part runs in a child as nobody.
  const bool asNobody = geteuid() == 0;
  if (asNobody && !Robustness::ModesBindChildren())
    GTEST_SKIP() << "cannot run a child as an unprivileged user";

  // The run reports in one string, because what a child process keeps in its own memory does not
  // reach the parent. Its own sink replaces the fixture's and is removed before the string it
  // writes to goes away.
  auto readOnlyRun = [this] {
    std::string words;
    Log::SetSink([&words](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error) words += "error: " + std::string(message) + "\n";
    });
    auto store = SqliteStore::Open(file_);
    words += "can=" + std::to_string(store->CanSave()) + " best=" + std::to_string(store->GetInt("best"));
    store->SetInt("best", 900);
    words += " after=" + std::to_string(store->GetInt("best")) + " problem=" + store->SaveProblem();
    Log::SetSink({});
    return words;
  };
  const std::string words = asNobody ? Robustness::RunChild(readOnlyRun, true).output : readOnlyRun();
  EXPECT_NE(words.find("can=0 best=700 after=900"), std::string::npos) << words;
  EXPECT_NE(words.find("Progress cannot be saved"), std::string::npos) << words;

  // With the folder writable again, 700 shows that the 900 lived only in memory, and the missing
  // copy shows that a read-only folder is not taken for damage.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(SqliteStore::Open(file_)->GetInt("best"), 700);
  EXPECT_TRUE(DamagedCopies().empty());
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// A failed ASSERT leaves only this helper, and the calling test carries on.
void Execute(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(SqliteStoreTest, StoredValuesThatAreNotIntegersAreReportedAndReadAsAbsent) {
  {
    // The inner block closes the store before another connection edits its rows.
    auto store = SqliteStore::Open(file_);
    for (const char* key : {"nan", "real", "big", "kept"}) store->SetInt(key, 5);
  }
  // Each value would turn into a plausible number if it were simply converted: 3.7 cut to 3, and
  // 4294967296, which is 2 to the power 32, wrapped to 0.
  Execute(file_,
          "UPDATE settings SET value = 'NaN' WHERE key = 'nan';"
          "UPDATE settings SET value = 3.7 WHERE key = 'real';"
          "UPDATE settings SET value = 4294967296 WHERE key = 'big';");
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, std::string_view message) {
    if (level == LogLevel::Warning) warnings.emplace_back(message);
  });
  auto store = SqliteStore::Open(file_);
  EXPECT_TRUE(store->CanSave());
  EXPECT_TRUE(store->DamagedCopy().empty());
  EXPECT_EQ(store->GetInt("kept"), 5);
  ASSERT_EQ(warnings.size(), 3u);
  // The warnings may come in any order, so each key is looked for, in its quotes, in all of them.
  for (const char* key : {"nan", "real", "big"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->HasKey(key));
    bool named = false;
    for (const std::string& w : warnings)
      named = named || w.find(std::string("\"") + key + "\"") != std::string::npos;
    EXPECT_TRUE(named);
  }
  store->SetInt("real", 4);
  EXPECT_EQ(store->GetInt("real"), 4);
}

// Many writes fold into the file while the store stays open, by the worker (the game's
// connection has the automatic checkpoint off), and nothing is lost on the way.
TEST_F(SqliteStoreTest, WritesFoldIntoTheFileOffTheWritingThread) {
  auto store = SqliteStore::Open(file_);
  // Key k of the ten is last written at i = 990 + k, so coins3 ends as 993; the loop after
  // reopening checks just that.
  for (int i = 0; i < 1000; ++i) store->SetInt("coins" + std::to_string(i % 10), i);
  EXPECT_GT(store->WaitForCheckpoints(), 0);
  // What the file holds without its journal: an immutable reader does not look at the -wal.
  sqlite3* db = nullptr;
  const std::string uri = "file:" + file_.string() + "?immutable=1";
  // SQLITE_OPEN_URI makes SQLite parse the name as a URI; without it the immutable part would be
  // taken as part of a file name. All ten rows must be found while the store is still open.
  ASSERT_EQ(sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 10);
  sqlite3_finalize(count);
  sqlite3_close(db);
  store.reset();
  auto reopened = SqliteStore::Open(file_);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(reopened->GetInt("coins" + std::to_string(i)), 990 + i);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace Engine
