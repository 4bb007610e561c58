#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "bench/AllocationCounter.h"
#include "enemies/LoadMap.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "pilot/Autopilot.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"
#include "tests/support/ShippedData.h"

// Steady real play makes no heap allocation: shipped levels under the autopilot, counted by
// replacing operator new for this program. Fixed frame time and a seed: the same frames each run.
namespace {

// The level's first 20 s (loading, pools filling, the first waves) are left out; the next
// minute is counted: wave starts, kills, drops, pickups, rockets, missiles and the weapons
// changing. None of these runs loses its ship, reaches its boss wave or the end of its level.
constexpr int kWarmFrames = 1200;
constexpr int kCountedFrames = 3600;

TEST(SteadyPlay, ShippedLevelsUnderTheAutopilotAllocateNothingAfterTheirStart) {
  Engine::Log::SetQuiet(true);
  struct Case {
    int level;
    int seed;
  };
  for (const Case& c : {Case{10, 14}, Case{20, 3}, Case{5, 4}, Case{8, 3}, Case{15, 3}, Case{16, 3}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << c.seed);
    std::string error;
    auto options =
        CommandLine::Parse({"--headless", "--autoplay", "--continues", "--level", std::to_string(c.level),
                            "--seed", std::to_string(c.seed), "--set", "coin=1000000"},
                           error);
    ASSERT_TRUE(options) << error;
    GameSession session(*options, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
    Engine::World& world = session.GetWorld();
    world.RunFrames(kWarmFrames);
    long framesAllocating = 0;
    const long start = g_allocations.load();
    for (int i = 0; i < kCountedFrames; ++i) {
      const long before = g_allocations.load();
      world.Frame();
      if (g_allocations.load() != before) ++framesAllocating;
    }
    EXPECT_EQ(g_allocations.load() - start, 0);
    EXPECT_EQ(framesAllocating, 0);
  }
}

}  // namespace

namespace {

// Every frame of whole levels, from the end of their start to their win: wave starts, the
// rockets' blasts, kills, drops, the boss coming in, its patterns' bullets waking for the first
// time, its death, the game-over and continue panels when the ship is lost, and the last wave's
// end. The start that is left out is the loading screen and the frames that fill the pools:
// they end before the first wave's banner has run out, so before any enemy comes in.
TEST(SteadyPlay, WholeShippedLevelsUnderTheAutopilotAllocateNothingAfterTheirStart) {
  Engine::Log::SetQuiet(true);
  struct Case {
    int level;
    int seed;
    bool upgraded;
    bool boss;       // the level ends with a boss fight
    bool losesShip;  // the autopilot loses the ship and buys a continue on the game-over panel
  };
  for (const Case& c :
       {Case{3, 5, false, true, false}, Case{3, 2, true, true, false}, Case{10, 5, true, false, false},
        Case{20, 2, false, true, false}, Case{20, 5, true, true, false}, Case{10, 2, false, false, true},
        Case{20, 9, false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << c.seed
                                    << (c.upgraded ? " upgraded" : ""));
    std::vector<std::string> args{
        "--headless", "--autoplay",           "--continues", "--level",     std::to_string(c.level),
        "--seed",     std::to_string(c.seed), "--set",       "coin=1000000"};
    if (c.upgraded) args.insert(args.end(), {"--set", "power=10", "--set", "maxpower=10"});
    // A best score too long for a short string's inline room, on the game-over panel.
    if (c.losesShip) args.insert(args.end(), {"--set", "high=1234567"});
    std::string error;
    auto options = CommandLine::Parse(args, error);
    ASSERT_TRUE(options) << error;
    GameSession session(*options, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
    Engine::World& world = session.GetWorld();
    const LevelRun& run = LevelRun::Of(world);
    const LoadMap* loader = nullptr;
    auto started = [&] {
      const GamePlayManager* level = GamePlayManager::Instance(world);
      loader = level ? dynamic_cast<const LoadMap*>(level->loadMap) : nullptr;
      return run.state == StateGame::PLAY && loader && loader->PoolsFilled();
    };
    constexpr int kMostFrames = 30000;
    int frame = 0, firstInPlay = -1;
    for (; frame < kMostFrames && !started(); ++frame) {
      if (firstInPlay < 0 && run.state == StateGame::PLAY) firstInPlay = frame;
      world.Frame();
    }
    ASSERT_LT(frame, kMostFrames) << "the level never started";
    EXPECT_EQ(run.currentWave, 1);
    EXPECT_LT(frame - firstInPlay, LoadMap::kBannerTime / Engine::World::kHeadlessFrameTime)
        << "the pools were still filling when the first wave came in";
    const int firstCounted = frame;
    long allocations = 0, framesAllocating = 0, gameOverFrames = 0;
    for (; frame < kMostFrames && run.state != StateGame::NEXTLEVEL; ++frame) {
      const long before = g_allocations.load();
      world.Frame();
      gameOverFrames += run.state == StateGame::GAMEOVER;
      if (const long made = g_allocations.load() - before; made > 0) {
        allocations += made;
        ++framesAllocating;
        ADD_FAILURE() << made << " allocations in frame " << frame << ", wave " << run.currentWave
                      << (run.state == StateGame::GAMEOVER ? ", on the game-over panel" : "");
      }
    }
    EXPECT_EQ(run.state, StateGame::NEXTLEVEL) << "the level was not won in " << kMostFrames << " frames";
    EXPECT_GT(frame - firstCounted, 3000) << "a whole level is minutes of play";
    ASSERT_NE(session.Pilot(), nullptr);
    EXPECT_GT(session.Pilot()->GetStats().rockets, 0) << "no rocket's blast was counted";
    // The game-over and continue panels' frames are counted too: their texts and presses.
    EXPECT_EQ(gameOverFrames > 0, c.losesShip) << "the ship was " << (c.losesShip ? "never " : "") << "lost";
    if (c.losesShip) {
      EXPECT_GT(GamePlayManager::Instance(world)->continues, 0) << "no continue was bought";
    }
    ASSERT_TRUE(loader && loader->data);
    EXPECT_EQ(loader->data->haveBoss, c.boss);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(framesAllocating, 0);
  }
}

}  // namespace
