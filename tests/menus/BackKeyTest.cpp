// Esc (and a phone's back key) in the shipped scene: it closes the top panel, goes back to
// the home screen, pauses play, and on the home screen asks before the game ends.
#include <gtest/gtest.h>

#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "menus/PanelGameOver.h"
#include "menus/PanelMoreLive.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "shell/Extensions.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

struct Keys {
  explicit Keys(const std::map<std::string, int>& saved = {}, std::string platform = "desktop")
      : game(saved, std::move(platform)) {}

  // A press and release of the key, then the press animation of what it clicked.
  void Tap(Engine::Key key = Engine::Key::Escape) {
    auto* input = game.world.GetSystem<Engine::InputSystem>();
    // Press and release get a frame each, so the game sees the key go down and come up before the
    // next tap.
    input->FeedKey(key, true);
    game.world.Frame();
    input->FeedKey(key, false);
    game.world.Frame();
    game.world.RunFrames(menutest::kPressFrames);
  }
  bool Shown(const std::string& path) {
    // Checks the whole chain of parents: a panel that is switched on inside a hidden screen does
    // not count as shown. A path that is not found gives false.
    Engine::GameObject* object = game.Find(path);
    return object && object->ActiveInHierarchy();
  }
  void Play() {
    game.manager->level = 1;
    game.manager->ChangeState(Scene::GAMEPLAY);
    // Waits for both conditions, the PLAY state and the loading screen gone. The limit of 3000
    // frames keeps a level that never starts from hanging the run; the caller has to check the
    // state itself.
    for (int i = 0; i < 3000 && (LevelRun::Of(game.world).state != StateGame::PLAY || Shown("Loading")); ++i)
      game.world.Frame();
  }
  bool QuitAsked() { return Engine::Services::Of(game.world).QuitRequested(); }

  menutest::Game game;
};

}  // namespace

TEST(BackKey, OnTheHomeScreenItClosesThePanelThenAsksBeforeQuitting) {
  Keys k;
  k.game.Press("Home/btnSetting");
  ASSERT_TRUE(k.Shown("Home/PanelSetting"));
  k.Tap();
  EXPECT_FALSE(k.Shown("Home/PanelSetting"));
  // One tap does one thing: closing the settings must not also bring up the quit question.
  EXPECT_FALSE(k.Shown("Home/PanelQuit"));
  k.Tap();
  EXPECT_TRUE(k.Shown("Home/PanelQuit"));
  k.Tap(Engine::Key::Back);  // the phone's back key answers the same way: stay
  EXPECT_FALSE(k.Shown("Home/PanelQuit"));
  EXPECT_FALSE(k.QuitAsked());
  k.Tap();
  // Only the yes button requests the quit; the key merely opens or closes the question.
  k.game.Press("Home/PanelQuit/Frame/btnYes");
  EXPECT_TRUE(k.QuitAsked());
}

TEST(BackKey, FromTheMapAndTheShopItGoesHome) {
  Keys k;
  k.game.manager->ChangeState(Scene::SHOP);
  k.game.world.Frame();
  k.Tap();
  EXPECT_EQ(k.game.manager->scene, Scene::HOME);
  k.game.manager->ChangeState(Scene::SELECTLEVEL);
  k.game.world.RunFrames(2);
  k.game.Press("SelectLevel/Map/Content/Level1");
  ASSERT_TRUE(k.Shown("SelectLevel/PanelShop"));
  k.Tap();  // first the bonus shop over the map
  EXPECT_FALSE(k.Shown("SelectLevel/PanelShop"));
  EXPECT_EQ(k.game.manager->scene, Scene::SELECTLEVEL);
  k.Tap();
  EXPECT_EQ(k.game.manager->scene, Scene::HOME);
  // The tap that leads home is used up by doing so and does not also ask about quitting.
  EXPECT_FALSE(k.Shown("Home/PanelQuit"));
}

TEST(BackKey, InPlayItPausesAndOnThePausePanelItResumes) {
  Keys k;
  k.Play();
  ASSERT_EQ(LevelRun::Of(k.game.world).state, StateGame::PLAY);
  k.Tap();
  EXPECT_EQ(LevelRun::Of(k.game.world).state, StateGame::PAUSE);
  EXPECT_TRUE(k.Shown("GamePlay/PanelPause"));
  k.Tap();
  EXPECT_EQ(LevelRun::Of(k.game.world).state, StateGame::PLAY);
  EXPECT_FALSE(k.Shown("GamePlay/PanelPause"));
}

TEST(BackKey, WhileTheLevelLoadsItDoesNothing) {
  Keys k;
  k.game.manager->ChangeState(Scene::GAMEPLAY);
  // A single frame, so the level is still loading when the key is tapped.
  k.game.world.Frame();
  ASSERT_TRUE(k.Shown("Loading"));
  k.Tap();
  EXPECT_FALSE(k.Shown("GamePlay/PanelPause"));
  EXPECT_EQ(k.game.manager->scene, Scene::GAMEPLAY);
}

TEST(BackKey, OnTheGameOverItDeclinesTheContinueThenGoesHome) {
  // 900 coins would cover the 500 of a continue, so an unchanged balance shows that the key
  // declined and did not buy.
  Keys k({{"coin", 900}});
  k.Play();
  auto* over = dynamic_cast<PanelGameOver*>(GamePlayManager::Instance(k.game.world)->panelGameOver);
  // The state and the panels are set by hand, which spares the test from losing a ship.
  LevelRun::Of(k.game.world).state = StateGame::GAMEOVER;
  Qelto::Extensions::Show(*over, 1.0f);
  over->moreLive->ShowPanel();
  k.game.world.Frame();
  k.Tap();
  EXPECT_FALSE(over->moreLive->gameObject->ActiveSelf());
  EXPECT_TRUE(over->gameObject->ActiveSelf());
  EXPECT_EQ(k.game.manager->coin, 900);
  // With the continue panel gone, the same key now acts on the game over panel beneath it.
  k.Tap();
  EXPECT_EQ(GameManager::Instance(k.game.world).scene, Scene::HOME);
}

TEST(BackKey, OnlyTheDesktopHasAQuitButton) {
  Keys desktop;
  ASSERT_NE(desktop.game.Find("Home/btnQuit"), nullptr);
  desktop.game.Press("Home/btnQuit");
  // The button quits without the question that the key asks first.
  EXPECT_TRUE(desktop.QuitAsked());
  Keys phone({}, "android");
  EXPECT_EQ(phone.game.Find("Home/btnQuit"), nullptr);
}
