// A player's saves against the game being killed at any moment: a child process streams coin
// changes into the store and reports each one whose write returned; the test kills it with
// SIGKILL, reopens the file and looks for every reported value. The very first start, which
// creates the file, is killed at every moment too.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/SqliteStore.h"
#include "tests/robustness/ProcessSupport.h"
#include "tests/support/LogCapture.h"

namespace Robustness {
namespace {

constexpr int kKills = 200;
constexpr int kSlots = 8;  // the stream spreads over several keys, so a lost write shows
constexpr int kKeptLevels = 40;

std::string SlotKey(int32_t value) { return "coins" + std::to_string(value % kSlots); }

// The child: writes value, value + 1, ... until killed, one SetInt each, and reports a value
// only after its write returned with the store still saving.
[[noreturn]] void StreamCoins(const fs::path& file, int32_t first, int reportFd) {
  Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
  auto store = Engine::SqliteStore::Open(file);
  if (!store->CanSave()) _exit(3);
  for (int32_t value = first;; ++value) {
    store->SetInt(SlotKey(value), value);
    if (!store->CanSave()) _exit(4);
    WriteAll(reportFd, &value, sizeof value);
  }
}

TEST(SaveKillTest, EveryReportedCoinChangeSurvivesSigkill) {
  TempFolder folder("kill");
  const fs::path file = folder.Path() / "settings.sqlite";
  testsupport::LogCapture log;
  {
    // Progress from before the first kill, which no later write may disturb.
    auto store = Engine::SqliteStore::Open(file);
    for (int level = 1; level <= kKeptLevels; ++level)
      store->SetInt("best" + std::to_string(level), level * 100);
  }

  Engine::Random random(20240611);
  std::array<int32_t, kSlots> expected{};
  int32_t next = 1;
  int cyclesWithWrites = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    // Mostly after some reports; now and then at once, which may land inside Open.
    const int reportsBeforeKill = random.Range(0, 8) == 0 ? 0 : random.Range(1, 64);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      StreamCoins(file, next, fds[1]);
    }
    close(fds[1]);
    std::vector<int32_t> reported;
    for (int i = 0; i < reportsBeforeKill; ++i) {
      int32_t value = 0;
      if (read(fds[0], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) break;
      reported.push_back(value);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);
    // Whatever was still in the pipe was reported before the kill as well.
    std::string rest = ReadToEnd(fds[0]);
    close(fds[0]);
    ASSERT_EQ(rest.size() % sizeof(int32_t), 0u);
    for (size_t at = 0; at < rest.size(); at += sizeof(int32_t)) {
      int32_t value = 0;
      std::memcpy(&value, rest.data() + at, sizeof value);
      reported.push_back(value);
    }
    for (int32_t value : reported) expected[static_cast<size_t>(value % kSlots)] = value;
    // The write in flight when the kill came may or may not have landed.
    const int32_t inFlight = reported.empty() ? next : reported.back() + 1;
    cyclesWithWrites += !reported.empty();

    ASSERT_EQ(IntegrityCheck(file), "ok");
    auto store = Engine::SqliteStore::Open(file);
    ASSERT_TRUE(store->CanSave()) << store->SaveProblem();
    ASSERT_TRUE(store->DamagedCopy().empty());
    for (int slot = 0; slot < kSlots; ++slot) {
      const int32_t stored = store->GetInt(SlotKey(slot));
      const bool inFlightHere = inFlight % kSlots == slot;
      EXPECT_TRUE(stored == expected[static_cast<size_t>(slot)] || (inFlightHere && stored == inFlight))
          << SlotKey(slot) << " holds " << stored << ", last reported "
          << expected[static_cast<size_t>(slot)];
      expected[static_cast<size_t>(slot)] = stored;
    }
    for (int level = 1; level <= kKeptLevels; ++level)
      ASSERT_EQ(store->GetInt("best" + std::to_string(level)), level * 100);
    next = inFlight + 1;
  }
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  // The kills must have come during the stream, not only before it began.
  EXPECT_GT(cyclesWithWrites, kKills / 2);
}

// Spins for a number of steps: a kill placed after it lands at a different moment of the
// child's work each round, chosen by the seeded generator rather than by a clock.
void Spin(int steps) {
  volatile unsigned sink = 0;
  for (int i = 0; i < steps; ++i) sink = sink + static_cast<unsigned>(i);
}

TEST(SaveKillTest, KillsDuringTheFirstStartNeverLeaveAStoreThatCannotSave) {
  TempFolder folder("first-start");
  const fs::path file = folder.Path() / "settings.sqlite";
  testsupport::LogCapture log;
  Engine::Random random(20261225);
  int killedBeforeAnyFile = 0, killedWithAFile = 0, firstWriteLanded = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove_all(entry.path());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      char ready = 'r';
      WriteAll(fds[1], &ready, 1);
      StreamCoins(file, 1, fds[1]);
    }
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    // Creating the file takes 5 to 40 ms here (it is synced to the disk); the spins, up to
    // about 30 ms, spread the kills across it.
    Spin(random.Range(0, 80000000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string reports = ReadToEnd(fds[0]);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);
    std::error_code ec;
    const bool fileThere = fs::exists(file, ec);
    (fileThere ? killedWithAFile : killedBeforeAnyFile) += 1;
    if (fileThere) {
      ASSERT_EQ(IntegrityCheck(file), "ok");
    }

    auto store = Engine::SqliteStore::Open(file);
    ASSERT_TRUE(store->CanSave()) << store->SaveProblem();
    ASSERT_TRUE(store->DamagedCopy().empty());
    // Every write that was reported had returned: its slot holds it, or the later value
    // that was in flight.
    firstWriteLanded += reports.size() >= sizeof(int32_t);
    std::map<std::string, int32_t> last;
    for (size_t at = 0; at + sizeof(int32_t) <= reports.size(); at += sizeof(int32_t)) {
      int32_t value = 0;
      std::memcpy(&value, reports.data() + at, sizeof value);
      last[SlotKey(value)] = value;
    }
    for (const auto& [key, value] : last) {
      const int32_t stored = store->GetInt(key);
      EXPECT_TRUE(stored == value || stored == value + kSlots) << key << " holds " << stored;
    }
    store->SetInt("after", round);
    ASSERT_TRUE(store->CanSave()) << store->SaveProblem();
  }
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  // The kills must have spread over the start: before the file existed, after it, and after
  // the first write.
  EXPECT_GT(killedBeforeAnyFile, 0);
  EXPECT_GT(killedWithAFile, 0);
  EXPECT_GT(firstWriteLanded, 0);
  std::printf("first-start kills: %d before the file existed, %d with it, %d after the first write\n",
              killedBeforeAnyFile, killedWithAFile, firstWriteLanded);
}

}  // namespace
}  // namespace Robustness
