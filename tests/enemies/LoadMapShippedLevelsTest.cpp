#include <gtest/gtest.h>

#include "gameplay/LevelRun.h"
#include "scene/LevelScreen.h"
#include "tests/gameplay/LevelFixture.h"

namespace {

using leveltest::Game;

// Every shipped level, chained in endless mode with the ship flying and the first simple
// enemies dying by themselves: each loads, runs its waves (and its boss) and leads on, and the
// last one ends with the complete panel.
TEST(ShippedLevels, EndlessModePlaysThroughAllOfThem) {
  Game game({}, {}, "desktop", true);
  RegisterBasicEnemyTemplates(game.world(), {.enemyLifetime = 12.0f,  // stand-ins that die by themselves
                                             .bossLifetime = 20.0f,
                                             .replace = true});
  const int levels = game.manager().LevelCount();
  ASSERT_EQ(levels, 20);
  Engine::Log::ResetCounts();
  game.Enter(1, true);
  int reached = 1;
  const bool done = game.RunUntil(
      [&] {
        reached = std::max(reached, LevelRun::Of(game.world()).idMap);
        return game.manager().panelComplete->gameObject->ActiveSelf() ||
               LevelRun::Of(game.world()).state == StateGame::GAMEOVER;
      },
      4000.0f);
  EXPECT_TRUE(done) << "stuck in level " << LevelRun::Of(game.world()).idMap << ", wave "
                    << LevelRun::Of(game.world()).currentWave;
  EXPECT_EQ(reached, levels);
  EXPECT_NE(LevelRun::Of(game.world()).state, StateGame::GAMEOVER);
  EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace
