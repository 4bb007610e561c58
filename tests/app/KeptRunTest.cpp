// A won level's best run is kept in the save folder, and only a better one replaces it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRecords.h"
#include "pilot/Autopilot.h"
#include "platform/core/GameObject.h"
#include "platform/core/InputFile.h"
#include "platform/core/World.h"
#include "platform/engine/RunFile.h"
#include "platform/engine/Services.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/UINode.h"
#include "shell/GameManager.h"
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
  // Held compactly: the pilot's positions are not whole eighths, and still cost under 12 bytes
  // a frame (16 for each move as a ReplayEvent, before the hash lines).
  EXPECT_LT(session.RecordingBytes(), 12 * session.GetWorld().FrameCount());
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

// The level-complete panel shows WATCH where the game offers it, and a replay of the run (which
// offers nothing) shows none: the run still checks out to its last frame.
TEST(KeptRun, ARunKeptWhereTheGameOffersToWatchItReplays) {
  SaveFolder save;
  GameSession session(AutoplayOptions(1, 3), ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
  session.KeepRunsIn(save.path);
  Engine::Services::Of(session.GetWorld())
      .SetKeptRuns([&](int level) { return fs::exists(GameSession::RunPath(save.path, level)); },
                   [](int) { return std::string(); });
  session.RunHeadless();
  // As in a window, the game goes on after the win: the run is kept in the frame after it.
  for (int i = 0; i < 5; ++i) session.GetWorld().Frame();
  ASSERT_TRUE(session.Finish());
  ASSERT_TRUE(session.GetWorld().Find("Canvas/GamePlay/PanelComplete/Frame/btnWatch")->ActiveInHierarchy());
  EXPECT_EQ(Replay(GameSession::RunPath(save.path, 1)), 0);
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

namespace {

// The centre of a canvas node in window pixels, where a tap lands on it.
Engine::Vector2 Centre(Engine::World& world, Engine::GameObject& object) {
  const Engine::Rect r = object.GetComponent<Engine::UINode>()->CanvasRect();
  return world.GetSystem<Engine::RenderSystem>()->GetCamera().CanvasToScreen(
      Engine::Vector2{r.x + r.width / 2, r.y + r.height / 2});
}

}  // namespace

// WATCH shows on the level-complete panel after a new best whose run is kept, and plays that
// run to the same score and the same panel; the panel stays up and the store as it was.
TEST(KeptRun, TheLevelCompletePanelOffersTheNewBestsRunToWatch) {
  struct Case {
    const char* what;
    bool keepsRuns;
    int bestBefore;
    bool watch;
  };
  const Case cases[] = {
      {"a new best, kept", true, 0, true},
      {"a win below the best", true, 100000, false},
      {"a new best in a session that keeps no runs", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFolder save;
    auto store = std::make_unique<Engine::MemoryStore>();
    if (c.bestBefore > 0) store->SetInt("best1", c.bestBefore);
    GameSession session(AutoplayOptions(1, 5), ShippedDataDir(), std::move(store));
    Engine::World& world = session.GetWorld();
    if (c.keepsRuns) session.KeepRunsIn(save.path);
    int watchedScore = -1;
    bool watchedToThePanel = false;
    Engine::Services::Of(world).SetKeptRuns(
        [&](int level) { return fs::exists(GameSession::RunPath(save.path, level)); },
        [&](int level) -> std::string {
          testing::internal::CaptureStdout();
          const int status = ReplayFromFile(GameSession::RunPath(save.path, level).string(), ShippedDataDir(),
                                            [&](Engine::World& replayed) {
                                              watchedScore = GamePlayManager::Instance(replayed)->score;
                                              Engine::GameObject* panel =
                                                  replayed.Find("Canvas/GamePlay/PanelComplete");
                                              watchedToThePanel = panel && panel->ActiveInHierarchy();
                                              return true;
                                            });
          testing::internal::GetCapturedStdout();
          return status == 0 ? "" : "failed";
        });
    session.RunHeadless();
    ASSERT_EQ(session.Pilot()->GetStats().levelsWon, 1) << session.PilotSummary();
    world.Find("Autopilot")->SetActive(false);  // the pilot plays no part in the panel
    Engine::GameObject* watch = world.Find("Canvas/GamePlay/PanelComplete/Frame/btnWatch");
    Engine::GameObject* next = world.Find("Canvas/GamePlay/PanelComplete/Frame/btnNext");
    ASSERT_TRUE(watch && next);
    EXPECT_EQ(watch->ActiveInHierarchy(), c.watch);
    EXPECT_EQ(next->GetComponent<Engine::UINode>()->size.x, c.watch ? 220.0f : 300.0f);
    if (!c.watch) continue;
    const int score = GamePlayManager::Instance(world)->score;
    const int coins = Engine::Services::Of(world).Store().GetInt("coin");
    const Engine::Vector2 at = Centre(world, *watch);
    session.Feed().Press(at);
    world.Frame();
    session.Feed().Release(at);
    for (int i = 0; i < 60; ++i) world.Frame();
    EXPECT_EQ(watchedScore, score);
    EXPECT_TRUE(watchedToThePanel);
    EXPECT_TRUE(world.Find("Canvas/GamePlay/PanelComplete")->ActiveInHierarchy());
    EXPECT_EQ(LevelRecords::BestScore(world, 1), score);
    EXPECT_EQ(Engine::Services::Of(world).Store().GetInt("coin"), coins);
  }
}

// A run kept after the player went through the map is shown from its level's start: a viewer
// plays the frames before it unseen, and the run checks out to its end all the same.
TEST(KeptRun, AKeptRunIsShownFromItsLevelsStart) {
  SaveFolder save;
  CommandLine cl = AutoplayOptions(1, 5);
  cl.start = "map";
  GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
  Engine::World& world = session.GetWorld();
  session.KeepRunsIn(save.path);
  auto tap = [&](const std::string& path) {
    for (int i = 0; i < 60; ++i) world.Frame();
    Engine::GameObject* button = world.Find("Canvas/" + path);
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->ActiveInHierarchy()) << path;
    const Engine::Vector2 at = Centre(world, *button);
    session.Feed().Press(at);
    world.Frame();
    session.Feed().Release(at);
  };
  tap("SelectLevel/Map/Content/Level1");
  tap("SelectLevel/PanelShop/btnStart");
  const uint64_t tapped = world.FrameCount();
  session.RunHeadless();
  ASSERT_TRUE(session.Finish());
  ASSERT_EQ(session.Pilot()->GetStats().levelsWon, 1) << session.PilotSummary();

  Engine::ReplayOrError kept = Engine::ParseRunFile(Text(GameSession::RunPath(save.path, 1)));
  ASSERT_TRUE(kept.replay) << kept.error;
  EXPECT_GT(kept.replay->shownFrom, tapped);  // the level opens once START's press has played
  EXPECT_LT(kept.replay->shownFrom, tapped + 60);
  uint64_t shownAt = 0;
  bool inLevel = false;
  const ReplayPlayer player = [&](GameSession& replay) {
    shownAt = replay.GetWorld().FrameCount();
    inLevel = GameManager::Instance(replay.GetWorld()).scene == Scene::GAMEPLAY;
    return replay.RunReplay();
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(ReplayFromFile(GameSession::RunPath(save.path, 1).string(), ShippedDataDir(), {}, {}, player), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("match"), std::string::npos);
  EXPECT_EQ(shownAt, kept.replay->shownFrom);
  EXPECT_TRUE(inLevel);
}
