// The records panel of the home screen, the records behind it and the daily challenge.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRecords.h"
#include "gameplay/LevelRun.h"
#include "platform/engine/Services.h"
#include "platform/ui/UIText.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

std::string Text(menutest::Game& game, const std::string& path) {
  auto* text = game.Get<Engine::UIText>(path);
  return text ? std::string(text->Text()) : "<missing " + path + ">";
}

}  // namespace

// Pinned: every player on a day plays the same game, whatever the build or the machine.
TEST(Records, TheDailySeedIsAFixedFunctionOfTheDate) {
  const struct {
    int date;
    uint64_t seed;
  } table[] = {
      {20270103, 3643178617114598178ull}, {20270104, 1348889646332320372ull},
      {20261231, 7481935286109841794ull}, {20280229, 3792080678136949382ull},
      {19700101, 7273303297998537214ull},
  };
  for (const auto& row : table) EXPECT_EQ(LevelRecords::DailySeed(row.date), row.seed) << row.date;
  EXPECT_EQ(LevelRecords::DateText(20270103), "2027-01-03");
  EXPECT_EQ(LevelRecords::DateText(0), "");
}

TEST(Records, BestsKeepTheBetterRunAndTheTopTenStaysInOrder) {
  menutest::Game game;
  Engine::World& world = game.world;
  EXPECT_TRUE(LevelRecords::KeepWin(world, 3, 500, 65));
  EXPECT_FALSE(LevelRecords::KeepWin(world, 3, 400, 30));  // worse: the first stays, time too
  EXPECT_FALSE(LevelRecords::KeepWin(world, 3, 500, 30));  // a tie is no new best
  EXPECT_EQ(LevelRecords::BestScore(world, 3), 500);
  EXPECT_EQ(LevelRecords::BestSeconds(world, 3), 65);
  EXPECT_EQ(LevelRecords::LastNewBest(world).count, 1u);
  EXPECT_EQ(LevelRecords::LastNewBest(world).level, 3);

  for (int i = 1; i <= 12; ++i) LevelRecords::KeepEndless(world, {i * 100 % 700 + i, i, 20270100 + i}, false);
  const auto top = LevelRecords::TopEndless(world);
  ASSERT_EQ(top.size(), 10u);
  for (size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1].score, top[i].score);
  EXPECT_EQ(LevelRecords::EndlessBest(world).score, top[0].score);
  EXPECT_EQ(LevelRecords::EndlessBest(world).date, top[0].date);
  EXPECT_EQ(LevelRecords::DailyBest(world).date, 0);  // none was the day's challenge

  // The day's best is the best of that day: a new day starts it again.
  LevelRecords::KeepEndless(world, {300, 2, 20270103}, true);
  LevelRecords::KeepEndless(world, {200, 2, 20270103}, true);
  EXPECT_EQ(LevelRecords::DailyBest(world).score, 300);
  LevelRecords::KeepEndless(world, {100, 1, 20270104}, true);
  EXPECT_EQ(LevelRecords::DailyBest(world).score, 100);
  EXPECT_EQ(LevelRecords::DailyBest(world).date, 20270104);
}

TEST(Records, TheHomeScreensRecordsButtonShowsThemAndDailyPlaysTheDaysEndlessGame) {
  menutest::Game game({{"best1", 139},
                       {"time1", 70},
                       {"stars1", 3},
                       {"top1", 2450},
                       {"topLevel1", 4},
                       {"topDate1", 20270103},
                       {"endlessBest", 2450},
                       {"endlessLevel", 4}});
  game.Press("Home/btnRecords");
  ASSERT_TRUE(game.Find("Home/PanelRecords")->ActiveInHierarchy());
  EXPECT_EQ(Text(game, "Home/PanelRecords/Frame/txtLevel1"), "1  \u2605\u2605\u2605  139  1:10");
  EXPECT_EQ(Text(game, "Home/PanelRecords/Frame/txtLevel2"), "2  -");
  EXPECT_EQ(Text(game, "Home/PanelRecords/Frame/txtTop1"), "1.  2450  L4  2027-01-03");
  EXPECT_EQ(Text(game, "Home/PanelRecords/Frame/txtTop2"), "2.  -");
  EXPECT_EQ(Text(game, "Home/PanelRecords/Frame/txtEndless"), "ENDLESS BEST: 2450 (level 4)");
  EXPECT_EQ(Text(game, "Home/PanelRecords/Frame/txtDaily"), "DAILY: not played yet");
  game.Press("Home/PanelRecords/Frame/btnExit");
  EXPECT_FALSE(game.Find("Home/PanelRecords")->ActiveInHierarchy());

  game.Press("Home/btnDaily");
  EXPECT_TRUE(game.manager->isEndless);
  EXPECT_TRUE(game.manager->isDaily);
  // The level's corner, which endless mode leaves empty, names the daily run.
  game.world.RunFrames(30);
  ASSERT_TRUE(game.Find("GamePlay/Hud/txtMap")->ActiveInHierarchy());
  EXPECT_EQ(Text(game, "GamePlay/Hud/txtMap"), "DAILY");
}

TEST(Records, TheDailyRunIsTheSameGameForEveryoneOnADay) {
  // The generator's state a few frames into the day's run, after a different menu path each.
  auto dailyState = [](const char* date, int framesBefore) {
    menutest::Game game({{"coin", framesBefore}});
    Engine::Services::Of(game.world).SetLaunchOption(LevelRecords::kDateOption, date);
    game.world.RunFrames(framesBefore);
    game.Press("Home/btnDaily");
    return game.world.Rng().State();
  };
  EXPECT_EQ(dailyState("20270103", 3), dailyState("20270103", 40));
  EXPECT_NE(dailyState("20270103", 3), dailyState("20270104", 3));
}

// A restart plays on from the field the first try left, not from the day's seed: from then on
// it is an ordinary endless run, says so by losing its corner label, and does not set the
// day's best. A game over before the restart was the day's game and counts as such.
TEST(Records, ADailyRunRestartedGoesOnAsAnOrdinaryEndlessRun) {
  for (const bool fromGameOver : {false, true}) {
    SCOPED_TRACE(fromGameOver ? "restart on the game over" : "restart on the pause panel");
    menutest::Game game;
    Engine::Services::Of(game.world).SetLaunchOption(LevelRecords::kDateOption, "20270103");
    game.Press("Home/btnDaily");
    for (int i = 0;
         i < 600 && (LevelRun::Of(game.world).state != StateGame::PLAY || game.Find("Loading")->ActiveSelf());
         ++i)
      game.world.Frame();
    GamePlayManager* play = GamePlayManager::Instance(game.world);
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(Text(game, "GamePlay/Hud/txtMap"), "DAILY");
    play->SetScore(900);
    play->ChangeState(fromGameOver ? StateGame::GAMEOVER : StateGame::PAUSE);
    game.world.RunFrames(60);
    game.Press(fromGameOver ? "GamePlay/PanelGameOver/Frame/btnRestart"
                            : "GamePlay/PanelPause/Frame/btnAgain");
    EXPECT_EQ(LevelRun::Of(game.world).state, StateGame::PLAY);
    EXPECT_TRUE(game.manager->isEndless);
    EXPECT_FALSE(game.manager->isDaily);
    EXPECT_FALSE(game.Find("GamePlay/Hud/txtMap")->ActiveInHierarchy());

    play->SetScore(2000 - play->score);
    play->ChangeState(StateGame::GAMEOVER);
    game.world.RunFrames(60);
    ASSERT_TRUE(game.Find("GamePlay/PanelGameOver")->ActiveInHierarchy());
    EXPECT_EQ(LevelRecords::TopEndless(game.world).front().score, 2000);
    EXPECT_EQ(LevelRecords::DailyBest(game.world).score, fromGameOver ? 900 : 0);
    EXPECT_EQ(LevelRecords::DailyBest(game.world).date, fromGameOver ? 20270103 : 0);
  }
}
