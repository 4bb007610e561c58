// A won level's best run is kept in the save folder, and only a better one replaces it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRecords.h"
#include "pilot/Autopilot.h"
#include "platform/core/InputFile.h"
#include "platform/engine/RunFile.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TempName.h"

namespace {

namespace fs = std::filesystem;

struct SaveFolder {
  fs::path path = fs::temp_directory_path() / UniqueTempName("nf-kept-run");
  SaveFolder() { fs::remove_all(path); }
  ~SaveFolder() { fs::remove_all(path); }
};

std::string Text(const fs::path& path) {
  Engine::InputFile::Result text = Engine::InputFile::Read(path, Engine::kMaxReplayBytes);
  return text ? *text.bytes : std::string{};
}

// Wins level 1 with the autopilot, the level's best so far being `best`; the score won.
int WinLevelOne(const fs::path& saveDir, uint64_t seed, int best) {
  CommandLine cl = AutoplayOptions(1, seed);
  auto store = std::make_unique<Engine::MemoryStore>();
  if (best > 0) store->SetInt("best1", best);
  GameSession session(cl, ShippedDataDir(), std::move(store));
  session.KeepRunsIn(saveDir);
  session.RunHeadless();
  EXPECT_TRUE(session.Finish());
  EXPECT_EQ(session.Pilot()->GetStats().levelsWon, 1) << session.PilotSummary();
  EXPECT_EQ(LevelRecords::BestScore(session.GetWorld(), 1),
            std::max(best, GamePlayManager::Instance(session.GetWorld())->score));
  return GamePlayManager::Instance(session.GetWorld())->score;
}

int Replay(const fs::path& path) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = ReplayFromFile(path.string(), ShippedDataDir());
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("match"), std::string::npos) << out;
  return status;
}

}  // namespace

TEST(KeptRun, AWinKeepsItsRunAndOnlyABetterOneReplacesIt) {
  SaveFolder save;
  const fs::path kept = GameSession::RunPath(save.path, 1);
  EXPECT_EQ(kept.filename(), "level1.rep");
  const int score = WinLevelOne(save.path, 5, 0);
  ASSERT_TRUE(fs::exists(kept));
  EXPECT_EQ(Replay(kept), 0);
  const std::string first = Text(kept);

  // The same level won again with less than its best keeps the first run.
  WinLevelOne(save.path, 6, score + 1000);
  EXPECT_EQ(Text(kept), first);

  // A win above the best replaces it, and the new run replays as well.
  WinLevelOne(save.path, 6, 1);
  EXPECT_NE(Text(kept), first);
  EXPECT_NE(Text(kept).find("\nseed 6\n"), std::string::npos);
  EXPECT_EQ(Replay(kept), 0);
  EXPECT_FALSE(fs::exists(GameSession::RunPath(save.path, 0)));  // no endless run was played

  // Exported, it is the same run under a name of its own, and the program opens it as a replay.
  setenv("NF_EXPORT_DIR", (save.path / "exported").c_str(), 1);
  const fs::path exported = GameSession::ExportRun(kept);
  unsetenv("NF_EXPORT_DIR");
  EXPECT_EQ(exported, save.path / "exported" / "level1.nfrun");
  const std::string file = Text(exported);
  EXPECT_TRUE(Engine::IsCompressedRun(file));
  EXPECT_LT(file.size() * 2, Text(kept).size());
  EXPECT_EQ(Engine::RunFileText(file).text, Text(kept));
  std::string error;
  auto cl = CommandLine::Parse({exported.string()}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->replay, exported.string());
  EXPECT_EQ(Replay(exported), 0);
  testsupport::LogCapture log;
  EXPECT_TRUE(GameSession::ExportRun(save.path / "none.rep").empty());  // nothing kept: nothing written
  EXPECT_TRUE(log.Said("cannot export the run"));
}

TEST(KeptRun, ASessionWithoutASaveFolderKeepsNothing) {
  SaveFolder save;
  CommandLine cl = AutoplayOptions(1, 5);
  GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
  session.RunHeadless();
  EXPECT_TRUE(session.Finish());
  EXPECT_EQ(session.Pilot()->GetStats().levelsWon, 1) << session.PilotSummary();
  EXPECT_TRUE(session.Recording().events.empty());  // nothing recorded either
  EXPECT_FALSE(fs::exists(save.path));
}

TEST(KeptRun, RecordsSurviveARestart) {
  SaveFolder save;
  fs::create_directories(save.path);
  const fs::path settings = save.path / Engine::kSettingsFileName;
  CommandLine cl;
  cl.headless = true;
  {
    GameSession session(cl, ShippedDataDir(), Engine::SqliteStore::Open(settings));
    ASSERT_TRUE(LevelRecords::KeepWin(session.GetWorld(), 2, 321, 75));
    LevelRecords::KeepEndless(session.GetWorld(), {900, 3, 20270103}, true);
  }
  GameSession again(cl, ShippedDataDir(), Engine::SqliteStore::Open(settings));
  EXPECT_EQ(LevelRecords::BestScore(again.GetWorld(), 2), 321);
  EXPECT_EQ(LevelRecords::BestSeconds(again.GetWorld(), 2), 75);
  EXPECT_EQ(LevelRecords::TopEndless(again.GetWorld()).size(), 1u);
  EXPECT_EQ(LevelRecords::DailyBest(again.GetWorld()).score, 900);
  EXPECT_EQ(LevelRecords::EndlessBest(again.GetWorld()).level, 3);
}
