// Save folders that cannot take a write (read-only, full) and two copies of the game on one
// save: the game keeps running, says that progress cannot be saved, and nothing already on
// disk is lost or damaged.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <functional>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/robustness/ProcessSupport.h"

namespace Robustness {
namespace {

// Each test starts from a known save written through the store, then spoils one thing about it:
// the modes, the journal files, the disk space or the number of copies open. The store or the
// whole game then runs in a forked child, which takes on the lost rights or limits so that the
// test process keeps its own. What the child says comes back as text through a pipe and is matched
// there. Most tests end by reopening the file in the test process, to compare what is on disk with
// what the child claimed. Stores must be closed before the next process opens the file, except
// where two copies are the point.
constexpr int kLevels = 30;

// Holds the folder, the save file's path and the errors logged in the test process. A forked child
// works on its own copy of errors_, so nothing it logs shows up here.
class SaveFolderTest : public ::testing::Test {
 protected:
  SaveFolderTest() : folder_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // Also called by hand for each round of the journal troubles test, so it has to work both over
  // an existing save and in an emptied folder.
  void SetUp() override {
    saves_ = folder_.Path() / "saves";
    file_ = saves_ / Engine::kSettingsFileName;
    fs::create_directories(saves_);
    // An unprivileged child must be able to create the journal files beside the save; the modes
    // from create_directories depend on the umask.
    fs::permissions(saves_, fs::perms::all);
    Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view message) {
      if (level == Engine::LogLevel::Error) errors_.emplace_back(message);
    });
    // This store lives only until SetUp returns. One still open would make every child a second
    // copy of the game.
    auto store = Engine::SqliteStore::Open(file_);
    // Each level gets its own value, so a mixed-up or lost entry shows: level 7 gets 70, the
    // best7=70 that the tests look for.
    for (int level = 1; level <= kLevels; ++level) store->SetInt(LevelKey(level), level * 10);
    store->SetInt("coins", 700);
  }
  // The sink holds a pointer to this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { Engine::Log::SetSink({}); }

  static std::string LevelKey(int level) { return "best" + std::to_string(level); }

  // The saved progress is whole, untouched and the file sound.
  void ExpectProgressKept(int32_t coins = 700) {
    // Tests may leave the folder read-only, and then the store opened below would report that it
    // cannot save.
    fs::permissions(saves_, fs::perms::all);
    // Checked before the store opens the file, so that the result is about what the child left and
    // not about anything Open does to it.
    EXPECT_EQ(IntegrityCheck(file_), "ok");
    auto store = Engine::SqliteStore::Open(file_);
    EXPECT_TRUE(store->CanSave()) << store->SaveProblem();
    EXPECT_TRUE(store->DamagedCopy().empty());
    for (int level = 1; level <= kLevels; ++level) EXPECT_EQ(store->GetInt(LevelKey(level)), level * 10);
    EXPECT_EQ(store->GetInt("coins"), coins);
  }

  // The path of the program is empty when the game is not built, so callers skip before they use
  // this.
  std::vector<std::string> GameCommand() const {
    return {GameProgram().string(),
            "--headless",
            "--frames",
            "30",
            "--data-dir",
            std::string(NF_SOURCE_DIR) + "/data",
            "--save-dir",
            saves_.string()};
  }

  // What a store opened in a child says about itself: "can=N coins=N problem=..."
  static std::string Describe(const Engine::SettingsStore& store) {
    // A bool prints as 1 or 0. Tests match "can=0 coins=700 best7=70" as one piece, so the order
    // and the single spaces matter; the problem comes last because it is free text.
    return "can=" + std::to_string(store.CanSave()) + " coins=" + std::to_string(store.GetInt("coins")) +
           " best7=" + std::to_string(store.GetInt("best7")) + " problem=" + store.SaveProblem();
  }

  TempFolder folder_;
  fs::path saves_;
  fs::path file_;
  std::vector<std::string> errors_;
};

// Run first in a child, it also replaces the sink inherited from the fixture. The returned empty
// string is not used.
std::string Quiet() {
  Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
  return {};
}

TEST_F(SaveFolderTest, ReadOnlyFolderLoadsTheSavesAndPlaysInMemory) {
  if (!ModesBindChildren()) GTEST_SKIP() << "cannot run a child as an unprivileged user";
  // Read and search rights without write: the search right is still needed to reach the file by
  // its name.
  fs::permissions(saves_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ChildResult child = RunChild(
      [&] {
        Quiet();
        auto store = Engine::SqliteStore::Open(file_);
        std::string before = Describe(*store);
        // The disk refuses this value but the running store must keep it, hence after=900 here and
        // 700 in the final check.
        store->SetInt("coins", 900);
        return before + " | after=" + std::to_string(store->GetInt("coins"));
      },
      true);
  ASSERT_EQ(child.exitCode, 0);
  EXPECT_NE(child.output.find("can=0 coins=700 best7=70"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("Progress cannot be saved"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("not writable"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("after=900"), std::string::npos) << child.output;
  ExpectProgressKept();
}

TEST_F(SaveFolderTest, ReadOnlySettingsFileInAWritableFolderIsNeitherReplacedNorChanged) {
  if (!ModesBindChildren()) GTEST_SKIP() << "cannot run a child as an unprivileged user";
  // The folder stays writable, so a store could still put a new file in place of this one; the
  // final check shows that the old values are there.
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ChildResult child = RunChild(
      [&] {
        Quiet();
        auto store = Engine::SqliteStore::Open(file_);
        std::string words = Describe(*store);
        store->SetInt("coins", 900);
        return words;
      },
      true);
  ASSERT_EQ(child.exitCode, 0);
  EXPECT_NE(child.output.find("can=0 coins=700 best7=70"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("Progress cannot be saved"), std::string::npos) << child.output;
  // ExpectProgressKept restores only the folder's modes, so the file needs its write right back
  // first.
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  ExpectProgressKept();
}

TEST_F(SaveFolderTest, ReadOnlyFolderStillShowsWritesLeftInTheJournalByAKilledGame) {
  if (!ModesBindChildren()) GTEST_SKIP() << "cannot run a child as an unprivileged user";
  // A game killed before it could fold its journal into the file leaves its last writes in
  // the -wal; the folder then turns read-only.
  pid_t pid = fork();
  if (pid == 0) {
    Quiet();
    auto store = Engine::SqliteStore::Open(file_);
    store->SetInt("coins", 800);
    // SIGKILL runs no destructors. A clean close of the last connection would let SQLite fold the
    // -wal into the file and delete it.
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Without a journal left behind, the rest would pass through the plain file and prove nothing
  // about the -wal.
  ASSERT_TRUE(fs::exists(file_.string() + "-wal"));
  fs::permissions(saves_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  ChildResult child = RunChild(
      [&] {
        Quiet();
        return Describe(*Engine::SqliteStore::Open(file_));
      },
      true);
  ASSERT_EQ(child.exitCode, 0);
  // SetUp left 700 and only the killed child wrote 800, so 800 shows that the journal was read
  // along with the file.
  EXPECT_NE(child.output.find("can=0 coins=800 best7=70"), std::string::npos) << child.output;
  ExpectProgressKept(800);
}

TEST_F(SaveFolderTest, TheGameRunsInAReadOnlyFolderAndSaysItCannotSave) {
  if (GameProgram().empty()) GTEST_SKIP() << "the game program is not built";
  if (!ModesBindChildren()) GTEST_SKIP() << "cannot run a child as an unprivileged user";
  fs::permissions(saves_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  ChildResult game = RunProgram(GameCommand(), true);
  EXPECT_EQ(game.exitCode, 0) << game.output;
  // Said once, not once by the store and again by the program.
  const size_t said = game.output.find("Progress cannot be saved");
  EXPECT_NE(said, std::string::npos) << game.output;
  // The search resumes one character after the first hit, so a second copy of the message anywhere
  // later is found.
  EXPECT_EQ(game.output.find("Progress cannot be saved", said + 1), std::string::npos) << game.output;
  ExpectProgressKept();
}

// Leaves the last writes of a game killed mid-play in the -wal (with its -shm), as a crash
// or a flat battery would.
void KillAfterSaving(const fs::path& file, int32_t coins) {
  pid_t pid = fork();
  if (pid == 0) {
    Quiet();
    auto store = Engine::SqliteStore::Open(file);
    store->SetInt("coins", coins);
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  // Waits for the death, so that the child no longer holds or writes the files when the caller
  // changes them.
  waitpid(pid, &status, 0);
}

// Changes the owner of the direct entries only, not of the folder itself. With lchown a link is
// changed, not what it leads to.
void GiveTo(const fs::path& folder, uid_t user) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (lchown(entry.path().c_str(), user, user) != 0) _exit(123);
}

// Troubles of the journal files beside a sound save: none of them is damage, so the file
// stays, its values are read, and only saving waits until the trouble is gone.
TEST_F(SaveFolderTest, JournalFileTroublesKeepTheSaveAndItsValues) {
  if (!ModesBindChildren()) GTEST_SKIP() << "cannot run a child as an unprivileged user";
  // One round of the test: make runs in the test process with its full rights, childSetUp in the
  // child after it has become nobody, and expected must appear in what the child says.
  struct Trouble {
    const char* name;
    std::function<void(const fs::path& file)> make;
    std::function<void()> childSetUp;  // runs in the child before the store opens
    const char* expected;
  };
  const Trouble troubles[] = {
      {"-wal is a folder", [](const fs::path& f) { fs::create_directory(f.string() + "-wal"); }, [] {},
       "can=0 coins=700 best7=70"},
      {"-wal and -shm of another user",
       [](const fs::path& f) {
         KillAfterSaving(f, 800);
         // Everything goes to nobody first and the two journal files then go back to root. In the
         // other order this call would undo the change.
         GiveTo(f.parent_path(), kNobody);
         for (const char* suffix : {"-wal", "-shm"})
           if (lchown((f.string() + suffix).c_str(), 0, 0) != 0) _exit(123);
       },
       [] {}, "can=0 coins=800 best7=70"},
      {"too few file descriptors", [](const fs::path& f) { GiveTo(f.parent_path(), kNobody); },
       [] {
         // Every descriptor but two taken: the lock and the file get theirs, the journal not.
         rlimit limit{256, 256};
         if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(124);
         std::vector<int> taken;
         // Stops at the first open that fails; the limit of 256 keeps the loop short.
         for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
         for (int i = 0; i < 2 && !taken.empty(); ++i) {
           close(taken.back());
           taken.pop_back();
         }
       },
       "can=0 coins=700 best7=70"},
  };
  for (const Trouble& trouble : troubles) {
    SCOPED_TRACE(trouble.name);
    // For the first trouble this repeats the framework's own call and writes the same values
    // again; for later ones it fills the folder emptied at the end of the round before.
    SetUp();
    trouble.make(file_);
    ChildResult child = RunChild(
        [&] {
          Quiet();
          // Must come before Open, since the shortage of descriptors has to exist while the store
          // opens its files.
          trouble.childSetUp();
          auto store = Engine::SqliteStore::Open(file_);
          std::string words = Describe(*store) + " damaged=" + store->DamagedCopy().string();
          // The words are already taken, so this write is tested only for not bringing the child
          // down.
          store->SetInt("coins", 1);
          return words;
        },
        true);
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_NE(child.output.find(trouble.expected), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("Progress cannot be saved"), std::string::npos) << child.output;
    // The copy's path is the last thing said, so ending at the equals sign means that it is empty
    // and no damaged copy was made.
    EXPECT_TRUE(child.output.ends_with(" damaged=")) << child.output;
    // remove_all because the -wal is a folder in one of the rounds; it does not mind a missing one
    // either.
    fs::remove_all(file_.string() + "-wal");
    fs::remove(file_.string() + "-shm");
    GiveTo(saves_, getuid());
    fs::remove_all(folder_.Path());
    fs::create_directories(folder_.Path());
    // The new top folder lacks the open modes that TempFolder gave the first one, and nobody must
    // pass through it in the next round.
    fs::permissions(folder_.Path(), fs::perms::all);
  }
}

// A write-protected save read by a game leaves a -shm with the file's modes; once the file is
// writable again, the next start saves as before instead of failing at its first write.
TEST_F(SaveFolderTest, AJournalIndexLeftByAWriteProtectedSaveDoesNotStopLaterSaves) {
  if (!ModesBindChildren()) GTEST_SKIP() << "cannot run a child as an unprivileged user";
  KillAfterSaving(file_, 800);
  // Forces the write-protected run to do without the old index, so that any -shm the next start
  // meets comes from that run.
  fs::remove(file_.string() + "-shm");
  GiveTo(saves_, kNobody);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Both runs do the same: the words are taken before the write, and "after" tells whether the
  // store could still save once the write was tried.
  auto open = [&](int32_t coins) {
    return RunChild(
        [&] {
          Quiet();
          auto store = Engine::SqliteStore::Open(file_);
          std::string words = Describe(*store);
          store->SetInt("coins", coins);
          return words + " after=" + std::to_string(store->CanSave());
        },
        true);
  };
  ChildResult protectedRun = open(900);
  EXPECT_NE(protectedRun.output.find("can=0 coins=800 best7=70"), std::string::npos) << protectedRun.output;
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  ChildResult mended = open(950);
  // Still 800: the 900 tried by the protected run never reached the disk. This run then writes the
  // 950 checked at the end.
  EXPECT_NE(mended.output.find("can=1 coins=800 best7=70"), std::string::npos) << mended.output;
  EXPECT_NE(mended.output.find("after=1"), std::string::npos) << mended.output;
  GiveTo(saves_, getuid());
  ExpectProgressKept(950);
}

// A journal left write-protected by a read-only episode is mended at the next start, and the
// log says that it was mended, not that it could not be.
TEST_F(SaveFolderTest, AWriteProtectedJournalIsMendedAndTheLogSaysSo) {
  if (!ModesBindChildren()) GTEST_SKIP() << "cannot run a child as an unprivileged user";
  KillAfterSaving(file_, 800);
  const fs::path wal = file_.string() + "-wal";
  ASSERT_TRUE(fs::exists(wal));
  // Only the owner or root may change a file's modes, so nobody must own the -wal to be able to
  // mend it.
  GiveTo(saves_, kNobody);
  fs::permissions(wal, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ChildResult child = RunChild(
      [&] {
        std::string said;
        // Takes messages of every level, unlike the fixture's sink, and is set before Open so that
        // what is said during opening is caught.
        Engine::Log::SetSink(
            [&](Engine::LogLevel, std::string_view message) { said += std::string(message) + "\n"; });
        auto store = Engine::SqliteStore::Open(file_);
        store->SetInt("coins", 900);
        // Described after the write here, so coins=900 together with can=1 means that the write
        // was accepted.
        return Describe(*store) + "\n" + said;
      },
      true);
  EXPECT_NE(child.output.find("can=1 coins=900"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("-wal was not writable; mended it"), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("could not mend"), std::string::npos) << child.output;
  GiveTo(saves_, getuid());
  ExpectProgressKept(900);
}

// A full disk, as the kernel reports it to a process over its file-size limit: writes that
// would grow a file fail. SIGXFSZ is ignored so that the write returns an error instead.
void LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  // Sets the hard limit too, which an unprivileged process cannot raise again, so this belongs in
  // a child only.
  rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
}

TEST_F(SaveFolderTest, DiskFillingUpMidGameKeepsEveryWriteThatReturned) {
  // The limit holds for each file separately: with a save of 20 KiB, neither it nor the journal
  // may grow past 52 KiB.
  const rlim_t limit = static_cast<rlim_t>(fs::file_size(file_)) + 32 * 1024;
  ChildResult child = RunChild([&] {
    Quiet();
    auto store = Engine::SqliteStore::Open(file_);
    // This text does not fit the sscanf pattern below, so the assertion there fails and prints it.
    if (!store->CanSave()) return "did not open: " + store->SaveProblem();
    // Set after Open, so that the store starts on a healthy disk and meets the limit in the middle
    // of play.
    LimitFileSize(limit);
    int32_t saved = 0;
    for (int32_t coins = 1001; coins < 100000 && store->CanSave(); ++coins) {
      store->SetInt("coins", coins);
      // Counts a value only if the store can still save after writing it. If 1040 is the last to
      // fit, 1041 fails and ends the loop: saved=1040, now=1041.
      if (store->CanSave()) saved = coins;
    }
    // The running game keeps the value the disk refused.
    return "saved=" + std::to_string(saved) + " now=" + std::to_string(store->GetInt("coins")) +
           " problem=" + store->SaveProblem();
  });
  ASSERT_EQ(child.exitCode, 0);
  int saved = 0, now = 0;
  ASSERT_EQ(std::sscanf(child.output.c_str(), "saved=%d now=%d", &saved, &now), 2) << child.output;
  EXPECT_GT(saved, 1001) << "the limit left no room for a single write";
  EXPECT_EQ(now, saved + 1);
  EXPECT_NE(child.output.find("Progress cannot be saved"), std::string::npos) << child.output;
  // The disk must hold the last accepted value, not the refused one that the running game still
  // shows.
  ExpectProgressKept(saved);
}

TEST_F(SaveFolderTest, FullDiskAtStartLoadsTheSavesAndPlaysInMemory) {
  // Needs no unprivileged user, since the file size limit binds root as well.
  ChildResult child = RunChild([&] {
    Quiet();
    // With a limit of 0 no regular file can be written at all. Pipes are not affected, so the
    // words still reach the test.
    LimitFileSize(0);
    auto store = Engine::SqliteStore::Open(file_);
    std::string words = Describe(*store);
    store->SetInt("coins", 5);
    return words;
  });
  ASSERT_EQ(child.exitCode, 0);
  EXPECT_NE(child.output.find("can=0 coins=700 best7=70"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("Progress cannot be saved"), std::string::npos) << child.output;
  ExpectProgressKept();
}

TEST_F(SaveFolderTest, TheGameRunsOnAFullDiskAndSaysItCannotSave) {
  if (GameProgram().empty()) GTEST_SKIP() << "the game program is not built";
  // Done by hand instead of with RunProgram because the limit must be set between fork and execv;
  // both the limit and the ignored signal carry over into the new program.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    LimitFileSize(0);
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    std::vector<std::string> args = GameCommand();
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which therefore must stay unchanged until execv.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While this process holds a write end, ReadToEnd would never see the end of the pipe.
  close(fds[1]);
  std::string output = ReadToEnd(fds[0]);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("Progress cannot be saved"), std::string::npos) << output;
  ExpectProgressKept();
}

// The first copy: opens the store, saves, waits for the word to go on, saves again.
class FirstCopy {
 public:
  // Two pipes join the processes: ready_ carries one letter from the child, and go_ carries no
  // bytes at all, its closing being the word to go on.
  explicit FirstCopy(const fs::path& file) {
    if (pipe(ready_) != 0 || pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      Quiet();
      close(ready_[0]);
      // If the child kept its own copy of this write end, its wait on go_ would never end.
      close(go_[1]);
      auto store = Engine::SqliteStore::Open(file);
      store->SetInt("coins", 710);
      char word = store->CanSave() ? 'y' : 'n';
      WriteAll(ready_[1], &word, 1);
      // Blocks here with the store open until Finish closes the other end, so the second copy
      // always meets a save in use.
      ReadToEnd(go_[0]);
      store->SetInt("coins", 720);
      // _exit skips the store's destructor, so the last save has to survive without a clean close.
      // Status 5 means that the store could no longer save.
      _exit(store->CanSave() ? 0 : 5);
    }
    close(ready_[1]);
    close(go_[0]);
  }
  // True once the first copy holds the store and can save.
  bool Ready() {
    // Blocks until the letter arrives. If the child dies first, the pipe ends, read returns 0 and
    // the answer is false.
    char word = 0;
    return read(ready_[0], &word, 1) == 1 && word == 'y';
  }
  // Lets it finish; its exit status.
  int Finish() {
    // Children forked in between inherit this end too, so they must have exited before this call
    // can wake the first copy.
    close(go_[1]);
    close(ready_[0]);
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // As pipe fills them, index 0 is the read end and index 1 the write end.
  int ready_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
};

TEST_F(SaveFolderTest, SecondCopyOfTheStoreSaysSoAndLeavesTheFirstOnesSaveAlone) {
  FirstCopy first(file_);
  ASSERT_TRUE(first.Ready());
  ChildResult second = RunChild([&] {
    Quiet();
    auto store = Engine::SqliteStore::Open(file_);
    std::string words = Describe(*store);
    // Tries one value that the first copy changes and one that it leaves alone; the final check
    // would show either write, as it expects 720 and 70.
    store->SetInt("coins", 1);
    store->SetInt("best7", 1);
    return words;
  });
  ASSERT_EQ(second.exitCode, 0);
  // 710 is what the first copy saved after SetUp, so the second reads the current save even though
  // it may not write.
  EXPECT_NE(second.output.find("can=0 coins=710 best7=70"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("Progress cannot be saved: another copy of the game is running"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(first.Finish(), 0);
  ExpectProgressKept(720);
}

TEST_F(SaveFolderTest, SecondCopyOfTheGameSaysAnotherCopyIsRunning) {
  if (GameProgram().empty()) GTEST_SKIP() << "the game program is not built";
  FirstCopy first(file_);
  ASSERT_TRUE(first.Ready());
  ChildResult game = RunProgram(GameCommand());
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("another copy of the game is running"), std::string::npos) << game.output;
  EXPECT_EQ(first.Finish(), 0);
  ExpectProgressKept(720);
}

TEST_F(SaveFolderTest, AStoreClosedByItsCopyFreesTheSaveForTheNext) {
  // The store is a temporary that is destroyed at the end of this statement, so the save is free
  // before the child is forked.
  Engine::SqliteStore::Open(file_)->SetInt("coins", 730);
  ChildResult next = RunChild([&] {
    Quiet();
    auto store = Engine::SqliteStore::Open(file_);
    store->SetInt("coins", 740);
    return Describe(*store);
  });
  EXPECT_NE(next.output.find("can=1 coins=740"), std::string::npos) << next.output;
  ExpectProgressKept(740);
  // Covers the stores opened in this process, from SetUp to the final check: none of them may have
  // logged an error.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace Robustness
