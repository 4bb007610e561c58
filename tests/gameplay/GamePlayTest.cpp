/*
 * Checks what the level's presenter puts on screen and clears away: the wave banner, the blinking
 * position markers and the items left when a boss dies. Each test builds a small game from a
 * generated map and calls the presenter directly. Banner and markers run on time, so those tests
 * step the world and measure when things change, while the clean-up is checked right after its
 * call.
 */
#include <gtest/gtest.h>

#include "gameplay/GamePlay.h"
#include "gameplay/LevelRun.h"
#include "tests/gameplay/LevelFixture.h"

namespace {

using leveltest::Game;
using leveltest::Level;
using leveltest::Wave;

TEST(GamePlayBanner, ShowsTheWaveForThreeSecondsAfterTheLoadingScreen) {
  Game game({{1, Qelto::MapParser::Write(Level({Wave(1), Wave(1), Wave(1)}))}});
  game.game->level = 1;
  game.game->ChangeState(Scene::GAMEPLAY);
  GamePlay& presenter = *GamePlay::Instance(game.world());
  // The map has three waves, so a total of 7 in the banner shows that the number is read from
  // LevelRun. The caption passed below doesn't appear in the text.
  LevelRun::Of(game.world()).countWave = 7;
  presenter.SetInfoWave("caption", 3);
  EXPECT_EQ(game.Banner(), "WAVE 3/7:");
  EXPECT_TRUE(presenter.txtInfo->gameObject->ActiveSelf());
  // The banner's 3 s count from the end of the loading screen.
  ASSERT_TRUE(game.RunUntil([&] { return !game.Loading(); }, 10.0f));
  const double shown = game.world().Time();
  ASSERT_TRUE(game.RunUntil([&] { return game.Banner().empty(); }, 4.0f));
  EXPECT_NEAR(game.world().Time() - shown, GamePlay::kBannerTime, 0.05);

  game.game->isEndless = true;
  presenter.SetInfoWave("caption", 2);
  EXPECT_FALSE(presenter.txtInfo->gameObject->ActiveSelf());
  EXPECT_EQ(GamePlay::BannerText(2, 5), "WAVE 2/5:");
}

TEST(GamePlayMarkers, BlinkFiveTimesInThreeSecondsAndAreReused) {
  Game game({{1, Qelto::MapParser::Write(Level({Wave(1)}))}});
  game.Enter(1);
  GamePlay& presenter = *GamePlay::Instance(game.world());
  presenter.SetSafe({{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  ASSERT_EQ(presenter.trnsSafe->ChildCount(), 3u);
  // Five blinks of two 0.3 s phases last 3 s, so after 3.1 s the first three markers are free for
  // reuse.
  game.world().RunForGameTime(3.1f);
  presenter.SetSafe({{-2, 1, 0}, {-1, 1, 0}, {0, 1, 0}, {2, 1, 0}});
  ASSERT_EQ(presenter.trnsSafe->ChildCount(), 4u);  // three reused, one more
  Engine::GameObject* marker = presenter.trnsSafe->Child(3);
  EXPECT_EQ(marker->name, "SafeMarker");
  EXPECT_EQ(marker->transform.Position(), (Engine::Vector3{2, 1, 0}));
  EXPECT_EQ(presenter.trnsSafe->Child(0)->transform.Position(), (Engine::Vector3{-2, 1, 0}));

  // Visible, hidden, ... in 0.3 s phases, then hidden for good.
  int changes = 0;
  bool last = marker->ActiveSelf();
  const double start = game.world().Time();
  double end = start;
  while (game.world().Time() - start < 3.5) {
    game.world().Frame();
    if (marker->ActiveSelf() != last) {
      ++changes;
      last = marker->ActiveSelf();
      end = game.world().Time();
    }
  }
  // Ten phases have nine changes between them, the last at 9 * 0.3 = 2.7 s, when the marker hides.
  // Watching until 3.5 s shows that it doesn't come back.
  EXPECT_EQ(changes, 9);  // five visible and five hidden phases, starting visible
  EXPECT_FALSE(marker->ActiveSelf());
  EXPECT_NEAR(end - start, 9 * GamePlay::kBlinkPhase, 0.05);

  presenter.SetUnSafe({{0, 2, 0}});
  EXPECT_EQ(presenter.trnsUnSafe->Child(0)->name, "DangerMarker");
}

TEST(GamePlayCleanUp, ABossDeathClearsDroppingsAndKeepsTheLoot) {
  Game game({{1, Qelto::MapParser::Write(Level({Wave(1)}))}});
  game.Enter(1);
  GamePlay& presenter = *GamePlay::Instance(game.world());
  Engine::World& world = game.world();
  const char* kinds[] = {"Trung",  "DuiGa",        "Shit",    "BonusBullet", "Gold",   "BulletSpace",
                         "Silver", "BulletEnemy9", "ThitGa1", "Hamberger",   "ThitGa2"};
  const size_t pooled = presenter.trnItems->ChildCount();  // switched-off copies made at the level's start
  for (const char* kind : kinds) world.CreateObject(kind, presenter.trnItems);
  // This one is off before the clean-up, so it counts among the inactive items without being
  // removed by it.
  world.CreateObject("Trung", presenter.trnItems)->SetActive(false);

  presenter.DisableItemEnemy();
  std::vector<std::string> left, gone;
  for (size_t i = 0; i < presenter.trnItems->ChildCount(); ++i) {
    Engine::GameObject* item = presenter.trnItems->Child(i);
    (item->ActiveSelf() ? left : gone).push_back(item->name);
  }
  // Removed items move within the pool, so the names are sorted to compare them regardless of
  // order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"BonusBullet", "DuiGa", "Gold", "Silver", "ThitGa1", "ThitGa2"}));
  // Five of the eleven kinds are switched off, and the copy that was already off makes six.
  EXPECT_EQ(gone.size(), pooled + 6);
  // The five removed ones wait at the front of the pool.
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(presenter.trnItems->Child(i)->ActiveSelf());
}

}  // namespace
