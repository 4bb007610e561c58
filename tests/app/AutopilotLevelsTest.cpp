#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/MapData.h"
#include "gameplay/PlayerController.h"
#include "pilot/Autopilot.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"
#include "shell/StoreKeys.h"
#include "tests/support/ShippedData.h"

// The autopilot on the shipped levels, where the difficulty report found it stuck or cornered.
namespace {

// A level under the autopilot with both upgrade lines at their top, as the report plays it.
std::unique_ptr<GameSession> FullyUpgraded(int level, uint64_t seed) {
  CommandLine cl = AutoplayOptions(level, seed);
  cl.settings = {{std::string(StoreKeys::kPower), 11}, {std::string(StoreKeys::kMaxPower), 10}};
  return std::make_unique<GameSession>(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
}

// Won or lost; the pilot comes with the game scene, a few frames in.
bool Ended(const GameSession& session, const LevelRun& run) {
  return (session.Pilot() && session.Pilot()->GetStats().levelsWon > 0) || run.state == StateGame::GAMEOVER;
}

}  // namespace

// The barrier wave of level 16 leaves a flock from wall to wall under a ship that drifted
// above it: the way down is through a gap, or the wave never ends.
TEST(AutopilotLevels, AShipAboveAFlockFromWallToWallGetsBackUnderIt) {
  auto session = FullyUpgraded(16, 5);
  Engine::World& world = session->GetWorld();
  const LevelRun& run = LevelRun::Of(world);
  for (int frame = 0; frame < 12 * 60 * 60; ++frame) {
    world.Frame();
    if (Ended(*session, run)) break;
  }
  EXPECT_TRUE(Ended(*session, run)) << "still in wave " << run.currentWave << " after 12 minutes";
}

// Rocks from the left in level 20: the level marks the lower left safe and the lower right
// dangerous, and the pilot waits where the marker says.
TEST(AutopilotLevels, WaitsAtTheSafeMarkerWhileRocksFall) {
  auto session = FullyUpgraded(20, 3);
  Engine::World& world = session->GetWorld();
  const LevelRun& run = LevelRun::Of(world);
  int frame = 0;
  for (; frame < 8000 && !(run.infoMap.IsMeteorWave() && run.infoMap.TextWave == "Rocks from the left");
       ++frame)
    world.Frame();
  ASSERT_TRUE(run.infoMap.IsMeteorWave()) << "no meteor wave by frame " << frame;
  ASSERT_FALSE(run.infoMap.posSafe.empty());
  const float safeX = run.infoMap.posSafe.front().x;
  world.RunForGameTime(4.0f);  // the banner, then the first rocks
  const PlayerController* ship = PlayerController::Instance(world);
  ASSERT_NE(ship, nullptr);
  EXPECT_LT(std::fabs(ship->transform->Position().x - safeX), 1.0f);
  ASSERT_NE(session->Pilot(), nullptr);
  EXPECT_EQ(session->Pilot()->GetStats().deaths, 0);
}
