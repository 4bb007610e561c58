/*
 * Checks the panels shown over a level: pause, complete, game over and the continue panel inside
 * the game over. Level starts a whole game, waits until play has begun and fetches the panels from
 * GamePlayManager. Tests open a panel directly with Open, or through a state change, then press
 * its buttons and read the scene, the coins, the stored values and the run state. Open does not
 * itself set the run state, so tests that depend on GAMEOVER write it first. The video tests also
 * need AdsPackage to be made available, initialised and given time to load.
 */
#include <gtest/gtest.h>

#include "ads/AdsPackage.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "menus/PanelComplete.h"
#include "menus/PanelGameOver.h"
#include "menus/PanelMoreLive.h"
#include "menus/PanelPause.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "shell/Extensions.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

// A level being played, with the panels at hand.
struct Level {
  explicit Level(const std::map<std::string, int>& saved = {}, bool endless = false, int level = 1,
                 std::string platform = "desktop")
      : game(saved, std::move(platform)) {
    // The mode and the level number are set before the scene change that starts the level.
    game.manager->isEndless = endless;
    game.manager->level = level;
    game.manager->ChangeState(Scene::GAMEPLAY);
    // PLAY alone is not enough, because the loading screen may still cover the level. After 3000
    // frames the loop gives up, so a stuck load ends in failed checks instead of a hang.
    for (int i = 0; i < 3000 &&
                    (LevelRun::Of(game.world).state != StateGame::PLAY || game.Find("Loading")->ActiveSelf());
         ++i)
      game.world.Frame();
    play = GamePlayManager::Instance(game.world);
    // The manager holds its panels under a more general type. A panel of the wrong type becomes
    // null here, which the first test checks for.
    pause = dynamic_cast<PanelPause*>(play->panelPause);
    complete = dynamic_cast<PanelComplete*>(play->panelComplete);
    over = dynamic_cast<PanelGameOver*>(play->panelGameOver);
  }
  // Shows the panel without going through the state machine, then runs a frame so that it can fill
  // in its texts and buttons.
  void Open(Engine::Component* panel) {
    Qelto::Extensions::Show(*panel, 0.0f);
    game.world.Frame();
  }
  // Builds the path from the panel's own object name, so it suits only buttons that lie directly
  // under a "Frame" in that panel.
  void Press(Engine::Component* panel, const std::string& button) {
    game.Press("GamePlay/" + panel->gameObject->name + "/Frame/" + button);
  }
  // Also false when a parent is hidden, which matters for the continue panel: it sits inside the
  // game over panel.
  bool Showing(Engine::Component* panel) const { return panel->gameObject->ActiveInHierarchy(); }

  menutest::Game game;
  GamePlayManager* play = nullptr;
  PanelPause* pause = nullptr;
  PanelComplete* complete = nullptr;
  PanelGameOver* over = nullptr;
};

}  // namespace

TEST(LevelPanels, TheLevelScreenCarriesThePanels) {
  Level l;
  ASSERT_EQ(LevelRun::Of(l.game.world).state, StateGame::PLAY);
  ASSERT_NE(l.pause, nullptr);
  ASSERT_NE(l.complete, nullptr);
  ASSERT_NE(l.over, nullptr);
  ASSERT_NE(l.over->moreLive, nullptr);
}

TEST(LevelPanels, PauseShowsTheSwitchesAndResumes) {
  // A stored 1 means off, so the music switch has to show checks[0] while the sound switch shows
  // checks[1].
  Level l({{"music", 1}});
  l.play->ChangeState(StateGame::PAUSE);
  l.game.world.Frame();
  ASSERT_TRUE(l.Showing(l.pause));
  EXPECT_EQ(l.pause->checkSound->sprite, l.game.manager->checks[1]);
  EXPECT_EQ(l.pause->checkMusic->sprite, l.game.manager->checks[0]);
  EXPECT_FLOAT_EQ(l.game.world.TimeScale(), 0.0f);
  l.Press(l.pause, "btnResume");  // the press animation runs on real time
  EXPECT_EQ(LevelRun::Of(l.game.world).state, StateGame::PLAY);
  EXPECT_FALSE(l.Showing(l.pause));
  EXPECT_FLOAT_EQ(l.game.world.TimeScale(), PlayerController::kSlowMotion) << "no finger on the ship";
}

TEST(LevelPanels, PauseSwitchesAnswerAtOnce) {
  Level l;
  l.Open(l.pause);
  shelltest::Tap(l.game.world, *l.pause->checkSound->gameObject);
  EXPECT_FALSE(l.game.manager->sound);
  EXPECT_EQ(l.game.Stored("sound"), 1);
  EXPECT_EQ(l.pause->checkSound->sprite, l.game.manager->checks[0]);
}

TEST(LevelPanels, LeavingForHomePaysHalfTheScoreInEndlessModeOnly) {
  struct Case {
    bool endless;
    bool fromPause;
    int expectedCoins;
  };
  // The score is 7 and half of it is rounded down, so endless mode pays 3; a normal level pays 0
  // from either panel.
  for (Case c : {Case{false, true, 0}, Case{true, true, 3}, Case{false, false, 0}, Case{true, false, 3}}) {
    Level l({}, c.endless);
    l.play->SetScore(7);
    // The two panel types share no common pointer type for the conditional, so one is cast to the
    // base class and the other converts to it.
    Engine::Component* panel = c.fromPause ? static_cast<Engine::Component*>(l.pause) : l.over;
    l.Open(panel);
    l.Press(panel, c.fromPause ? "btnMenu" : "btnHome");
    EXPECT_EQ(l.game.manager->scene, Scene::HOME) << c.endless << c.fromPause;
    EXPECT_EQ(l.game.manager->coin, c.expectedCoins) << c.endless << c.fromPause;
    EXPECT_FALSE(l.Showing(panel));
  }
}

TEST(LevelPanels, RestartPlaysTheSameLevelAgainFromEveryPanel) {
  for (const char* which : {"pause", "complete", "over"}) {
    Level l({{"max", 5}}, false, 3);
    Engine::Component* panel = std::string(which) == "pause" ? static_cast<Engine::Component*>(l.pause)
                               : std::string(which) == "complete"
                                   ? static_cast<Engine::Component*>(l.complete)
                                   : static_cast<Engine::Component*>(l.over);
    // A score other than 0 makes the reset visible.
    l.play->SetScore(40);
    l.Open(panel);
    l.Press(panel, std::string(which) == "pause" ? "btnAgain" : "btnRestart");
    EXPECT_FALSE(l.Showing(panel)) << which;
    EXPECT_EQ(l.play->score, 0) << which;
    // Still 3 even from the complete panel, where the next level has just been unlocked.
    EXPECT_EQ(l.game.manager->level, 3) << which;
    EXPECT_EQ(l.game.manager->scene, Scene::GAMEPLAY) << which;
    EXPECT_EQ(LevelRun::Of(l.game.world).state, StateGame::PLAY) << which;
    EXPECT_FLOAT_EQ(l.game.world.TimeScale(), PlayerController::kSlowMotion)
        << which << ": no finger on the ship";
  }
}

TEST(LevelPanels, CompletingPaysHalfTheScoreKeepsTheBestAndUnlocks) {
  struct Case {
    int score, high, coins, expectedHigh;
  };
  // The best score is tried when equalled, beaten and missed: 7 against 7 stays 7, 7 against 5
  // becomes 7, and 7 against 9 leaves 9. The pay is half the score rounded down, so 7 gives 3 and
  // 0 gives 0.
  for (Case c : {Case{7, 7, 3, 7}, Case{7, 5, 3, 7}, Case{7, 9, 3, 9}, Case{0, 0, 0, 0}}) {
    Level l({{"high", c.high}, {"max", 2}}, false, 3);
    l.play->SetScore(c.score);
    // Opening the panel is what pays, saves and unlocks; no button is pressed.
    l.Open(l.complete);
    EXPECT_EQ(l.game.manager->coin, c.coins) << c.score << "/" << c.high;
    EXPECT_EQ(l.complete->txtCoin->Text(), "Coin: " + std::to_string(c.coins));
    EXPECT_EQ(l.game.Stored("high"), c.expectedHigh);
    EXPECT_EQ(l.complete->txtHighScore->Text(), "High Score: " + std::to_string(c.expectedHigh));
    EXPECT_EQ(l.complete->txtScore->Text(), "Score: " + std::to_string(c.score));
    // Finishing level 3 raises the stored 2 to 4, the level after it.
    EXPECT_EQ(l.game.Stored("max"), 4);
  }
}

TEST(LevelPanels, NextGoesOnAndAfterTheLastLevelToTheMap) {
  {
    // The inner block ends this game before the second one is started.
    Level l({}, false, 4);
    l.Open(l.complete);
    l.Press(l.complete, "btnNext");
    EXPECT_EQ(l.game.manager->level, 5);
    EXPECT_EQ(l.game.manager->scene, Scene::GAMEPLAY);
    EXPECT_FALSE(l.Showing(l.complete));
  }
  Level l({{"max", 20}}, false, 20);
  l.Open(l.complete);
  l.Press(l.complete, "btnNext");
  EXPECT_EQ(l.game.manager->scene, Scene::SELECTLEVEL);
  EXPECT_EQ(l.game.manager->level, 20);
  EXPECT_FALSE(l.complete->gameObject->ActiveSelf());  // not up over the next level played
  // There is no level after 20, so the stored value must not grow to 21.
  EXPECT_EQ(l.game.Stored("max"), 20);
}

TEST(LevelPanels, CompleteHomeGoesHome) {
  Level l;
  l.Open(l.complete);
  l.Press(l.complete, "btnHome");
  EXPECT_EQ(l.game.manager->scene, Scene::HOME);
}

TEST(LevelPanels, GameOverShowsTheScoresAndNeverChangesTheBest) {
  for (bool endless : {false, true}) {
    Level l({{"high", 30}}, endless);
    // Well above the stored 30, so a game over that saved the best score would be noticed.
    l.play->SetScore(80);
    l.Open(l.over);
    EXPECT_EQ(l.over->txtScore->Text(), "Score: 80");
    EXPECT_EQ(l.over->txtHighScore->Text(), "High Score: 30");
    EXPECT_EQ(l.game.Stored("high"), 30);
    EXPECT_EQ(l.over->btnMoreLive->gameObject->ActiveSelf(), !endless);
  }
}

TEST(LevelPanels, BuyingAContinueNeedsTheCoinsAndRevives) {
  // One coin short, exactly the price, and more than enough: the last two leave 0 and 150.
  for (int coins : {499, 500, 650}) {
    Level l({{"coin", coins}});
    l.play->SetBullet(2);
    LevelRun::Of(l.game.world).state = StateGame::GAMEOVER;
    l.Open(l.over);
    l.Press(l.over, "btnMoreLive");
    PanelMoreLive* more = l.over->moreLive;
    ASSERT_TRUE(l.Showing(more)) << coins;
    EXPECT_TRUE(l.Showing(l.over));
    EXPECT_EQ(more->btnBuyCoin->interactable, coins >= 500) << coins;
    // Calls the handler directly, which gets past the greyed button, so with 499 coins the
    // handler's own check of the price is what is tested.
    more->ClickBuyCoin(*more->btnBuyCoin);
    l.game.world.RunFrames(menutest::kPressFrames);
    if (coins < 500) {
      EXPECT_EQ(l.game.manager->coin, coins);
      EXPECT_TRUE(l.Showing(l.over));
      continue;
    }
    EXPECT_EQ(l.game.manager->coin, coins - 500);
    EXPECT_FALSE(l.Showing(more));
    EXPECT_FALSE(l.Showing(l.over));
    EXPECT_EQ(LevelRun::Of(l.game.world).state, StateGame::PLAY);
    EXPECT_EQ(l.play->bullet, 3);  // a normal level keeps the weapon
  }
}

TEST(LevelPanels, AnEndlessReviveCostsThreeWeaponLevels) {
  Level l({}, true);
  l.play->SetBullet(4);
  l.Open(l.over);
  l.over->moreLive->ShowPanel();
  l.over->moreLive->MoreLive(true);
  // From 4 the first revive leaves 2. The second starts at 2, where a loss of three would go below
  // 1, and still leaves 1.
  EXPECT_EQ(l.play->bullet, 2);
  l.Open(l.over);
  l.over->moreLive->ShowPanel();
  l.over->moreLive->MoreLive(true);
  EXPECT_EQ(l.play->bullet, 1);
}

TEST(LevelPanels, AnUnfinishedVideoOrOneEndingAfterTheGameOverGrantsNothing) {
  Level l;
  l.Open(l.over);
  PanelMoreLive* more = l.over->moreLive;
  more->ShowPanel();
  // False stands for a video that was not watched to the end, so both panels stay up.
  more->MoreLive(false);
  EXPECT_TRUE(l.Showing(more));
  EXPECT_TRUE(l.Showing(l.over));
  l.Press(l.over, "btnHome");  // the continue panel covers it: nothing happens
  EXPECT_TRUE(l.Showing(l.over));
  // Takes the game over away while the continue panel inside it is still switched on; a reward
  // that arrives now has to be ignored.
  Qelto::Extensions::Hide(*l.over);
  LevelRun::Of(l.game.world).state = StateGame::GAMEOVER;
  more->MoreLive(true);
  EXPECT_EQ(LevelRun::Of(l.game.world).state, StateGame::GAMEOVER);
}

TEST(LevelPanels, TheContinuePanelClosesOnItsBackgroundOnly) {
  Level l;
  l.Open(l.over);
  PanelMoreLive* more = l.over->moreLive;
  more->ShowPanel();
  // A tap on the card must not fall through to the background, which would close the panel.
  l.game.Press("GamePlay/PanelGameOver/PanelMoreLive/Frame/Hint");  // on the card
  EXPECT_TRUE(l.Showing(more));
  l.game.TapAt({0, 380});  // the dim background
  EXPECT_FALSE(l.Showing(more));
  EXPECT_TRUE(l.Showing(l.over));
}

TEST(LevelPanels, TheVideoButtonFollowsTheAvailabilityEveryFrameEvenWhileHidden) {
  Level l;
  PanelMoreLive* more = l.over->moreLive;
  EXPECT_FALSE(more->btnShowVideo->interactable);
  AdsPackage* ads = AdsPackage::Of(l.game.world);
  ASSERT_NE(ads, nullptr);
  ads->SetAvailable(AdKind::RewardedVideo, true);
  ads->Initialize();
  // The video counts as available only after its loading time, so the wait runs slightly past it.
  l.game.world.RunFor(ads->Settings().loadSeconds + 0.1f);
  EXPECT_FALSE(l.Showing(more));
  EXPECT_TRUE(more->btnShowVideo->interactable);
  ads->SetAvailable(AdKind::RewardedVideo, false);
  // One frame is enough for the button to follow, and the panel has not been opened at any point.
  l.game.world.Frame();
  EXPECT_FALSE(more->btnShowVideo->interactable);
}

TEST(LevelPanels, OffAndroidTheVideoButtonRevivesAtOnce) {
  Level l;
  AdsPackage* ads = AdsPackage::Of(l.game.world);
  ads->SetAvailable(AdKind::RewardedVideo, true);
  ads->Initialize();
  l.game.world.RunFor(ads->Settings().loadSeconds + 0.1f);
  LevelRun::Of(l.game.world).state = StateGame::GAMEOVER;
  l.Open(l.over);
  l.over->moreLive->ShowPanel();
  l.game.Press("GamePlay/PanelGameOver/PanelMoreLive/Frame/btnShowVideo");
  EXPECT_FALSE(l.Showing(l.over));
  EXPECT_EQ(LevelRun::Of(l.game.world).state, StateGame::PLAY);
  // No video is shown on this platform; the button grants the revive by itself.
  EXPECT_FALSE(ads->FullScreenShowing());
}

TEST(LevelPanels, OnAndroidTheVideoMustBeWatchedThrough) {
  Level l({}, false, 1, "android");
  AdsPackage* ads = AdsPackage::Of(l.game.world);
  ads->SetAvailable(AdKind::RewardedVideo, true);
  ads->Initialize();
  l.game.world.RunFor(ads->Settings().loadSeconds + 0.1f);
  LevelRun::Of(l.game.world).state = StateGame::GAMEOVER;
  l.Open(l.over);
  l.over->moreLive->ShowPanel();
  l.game.Press("GamePlay/PanelGameOver/PanelMoreLive/Frame/btnShowVideo");
  ASSERT_TRUE(ads->FullScreenShowing());
  // While the video covers the screen nothing has been granted yet, so the game over is still
  // there.
  EXPECT_TRUE(l.Showing(l.over));
  l.game.world.RunFor(ads->Settings().rewardSeconds + 0.5f);
  // Copes with both endings: a video that has already gone, and one that waits for its close
  // button to be tapped.
  if (ads->FullScreenShowing() && ads->CloseButton())
    shelltest::Tap(l.game.world, *ads->CloseButton()->gameObject);
  l.game.world.RunFrames(2);
  EXPECT_FALSE(l.Showing(l.over));
  EXPECT_EQ(LevelRun::Of(l.game.world).state, StateGame::PLAY);
}

TEST(LevelPanels, LosingFocusDuringPlayPausesLikeThePauseButton) {
  Level l;
  auto* input = l.game.world.GetSystem<Engine::InputSystem>();
  input->FeedFocus(false);
  l.game.world.Frame();
  EXPECT_EQ(LevelRun::Of(l.game.world).state, StateGame::PAUSE);
  EXPECT_TRUE(l.Showing(l.pause));
  input->FeedFocus(true);
  l.game.world.Frame();
  EXPECT_TRUE(l.Showing(l.pause));  // coming back does not resume by itself
}

TEST(LevelPanels, LosingFocusOutsidePlayDoesNothing) {
  Level l;
  // Losing focus must not turn a finished run into a paused one.
  LevelRun::Of(l.game.world).state = StateGame::GAMEOVER;
  auto* input = l.game.world.GetSystem<Engine::InputSystem>();
  input->FeedFocus(false);
  l.game.world.Frame();
  EXPECT_FALSE(l.Showing(l.pause));
  input->FeedFocus(true);
  l.game.world.Frame();
  l.game.manager->ChangeState(Scene::HOME);
  input->FeedFocus(false);
  l.game.world.Frame();
  // Asks the panel's own switch, since Showing would also be false if only the level screen around
  // it were hidden.
  EXPECT_FALSE(l.pause->gameObject->ActiveSelf());
}

TEST(LevelPanels, ANegativeBalanceIsRepairedBeforeCoinsArePaid) {
  // Created before the game, so that it also catches errors logged while the saved values are
  // read.
  menutest::LogLines log;
  Level l({{"coin", -40}});
  l.play->SetScore(10);
  l.Open(l.complete);
  // The balance of -40 is first put back to 0, then half of the score of 10 is added. Without the
  // repair the result would be -35.
  EXPECT_EQ(l.game.manager->coin, 5);
  EXPECT_EQ(l.game.Stored("coin"), 5);
  EXPECT_TRUE(log.HasError("\"coin\""));
}

TEST(LevelPanels, NoThanksClosesTheContinuePanelAndLeavesTheGameOver) {
  // Enough for a continue, so the unchanged 800 shows that declining costs nothing.
  Level l({{"coin", 800}});
  LevelRun::Of(l.game.world).state = StateGame::GAMEOVER;
  l.Open(l.over);
  PanelMoreLive* more = l.over->moreLive;
  more->ShowPanel();
  l.game.Press("GamePlay/PanelGameOver/PanelMoreLive/Frame/btnNoThanks");
  EXPECT_FALSE(l.Showing(more));
  EXPECT_TRUE(l.Showing(l.over));
  EXPECT_EQ(l.game.manager->coin, 800);
  EXPECT_EQ(LevelRun::Of(l.game.world).state, StateGame::GAMEOVER);
}

// Greyed buttons say why: the price, and whether a video could stand in for it.
TEST(LevelPanels, TheContinueHintSaysWhatIsMissing) {
  struct Case {
    int coins;
    bool video;
    const char* hint;
  };
  // 500 coins are enough, so the missing video is not mentioned; 499 with a video names both ways;
  // 120 without one says that neither is open.
  const Case cases[] = {
      {500, false, "bring the ship back"},
      {499, true, "500 coins needed, or watch a video"},
      {120, false, "500 coins needed; no video to watch now"},
  };
  for (const Case& c : cases) {
    Level l({{"coin", c.coins}});
    AdsPackage* ads = AdsPackage::Of(l.game.world);
    // Set before Initialize, and followed by the loading time, so the video is ready or known to
    // be absent when the panel opens.
    ads->SetAvailable(AdKind::RewardedVideo, c.video);
    ads->Initialize();
    l.game.world.RunFor(ads->Settings().loadSeconds + 0.1f);
    l.Open(l.over);
    l.Press(l.over, "btnMoreLive");
    PanelMoreLive* more = l.over->moreLive;
    EXPECT_EQ(more->btnBuyCoin->interactable, c.coins >= 500) << c.coins;
    EXPECT_EQ(more->btnShowVideo->interactable, c.video) << c.coins;
    EXPECT_EQ(more->txtHint->Text(), c.hint) << c.coins;
  }
}
