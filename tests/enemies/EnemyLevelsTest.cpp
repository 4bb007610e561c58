#include <gtest/gtest.h>

#include "enemies/EnemyManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "platform/physics/Collider.h"
#include "scene/EnemyScene.h"
#include "tests/gameplay/LevelFixture.h"

namespace {

using leveltest::Game;

// Every shipped level with the real birds, meteors, barriers and pickups, chained in endless
// mode: the ship flies and fires but cannot be hit, and what it misses is shot down by hand
// every second and a half. Each level plays through to the last one's complete panel without
// an error in the log.
TEST(EnemyLevels, EveryLevelPlaysThroughWithTheRealEnemies) {
  Game game({}, {}, "desktop", true);
  const EnemyData data = EnemyData::Load();
  EnemyScene::RegisterEnemyTemplates(game.world(), data);
  EnemyScene::RegisterMeteorTemplates(game.world(), data);
  Engine::Log::ResetCounts();
  game.Enter(1, true);
  game.world().SetTimeScale(1.0f);
  int reached = 1;
  double nextVolley = game.world().Time();
  int shotDown = 0;
  const bool done = game.RunUntil(
      [&] {
        if (PlayerController::Instance(game.world()))
          if (auto* hull =
                  PlayerController::Instance(game.world())->gameObject->GetComponent<Engine::Collider>())
            hull->SetEnabled(false);
        if (game.world().Time() >= nextVolley) {
          nextVolley += 1.5;
          shotDown += static_cast<int>(Game::Active(game.levelContainer()).size());
          game.KillAll();
        }
        reached = std::max(reached, LevelRun::Of(game.world()).idMap);
        return game.manager().panelComplete->gameObject->ActiveSelf() ||
               LevelRun::Of(game.world()).state == StateGame::GAMEOVER;
      },
      5000.0f);
  EXPECT_TRUE(done) << "stuck in level " << LevelRun::Of(game.world()).idMap << ", wave "
                    << LevelRun::Of(game.world()).currentWave;
  EXPECT_EQ(reached, game.manager().LevelCount());
  EXPECT_NE(LevelRun::Of(game.world()).state, StateGame::GAMEOVER);
  EXPECT_GT(shotDown, 0);
  EXPECT_GT(EnemyManager::Instance(game.world())->gameObject->ChildCount(), 0u);  // pickups were dropped
  EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace
