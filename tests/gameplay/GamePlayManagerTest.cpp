/*
 * Drives the level manager through a run: counters and labels, weapon changes, pause, game over
 * and winning. Tests send requests through ChangeState, the counter setters, events or simulated
 * input, then read the result from the manager and from LevelRun, which holds the state of the
 * run. Pause and game over take effect within the call, whereas a win first waits, then flies the
 * ship to the centre and opens its panel, so those tests have to let time run. On Android an
 * interstitial may come between the request and the panel, and in endless mode a win can load the
 * next level instead.
 */
#include <gtest/gtest.h>

#include "ads/AdsPackage.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "tests/gameplay/LevelFixture.h"

namespace {

using leveltest::Game;

// A missing panel counts as not shown, so a check for a hidden panel also passes on null.
// ActiveSelf reads the panel's own switch, not that of its parents.
bool Shown(Engine::Component* panel) { return panel && panel->gameObject->ActiveSelf(); }

// GoogleTest builds a new fixture for each test, so changed counters don't carry over. The game
// member is constructed before the constructor's body runs, which is why Enter can be called
// there.
struct InLevel : ::testing::Test {
  InLevel() {
    game.Enter(3);
    game.world().RunForGameTime(0.1f);
  }
  GamePlayManager& manager() { return game.manager(); }
  Game game;
};

TEST_F(InLevel, EnteringALevelResetsTheCountersAndTheirLabels) {
  // Health, rockets and mana are compared with the configuration, so tuning them doesn't break the
  // test. The weapon level and type have fixed starting values.
  const DataGame& config = game.game->config.dataGame;
  EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
  EXPECT_EQ(manager().health, config.Health);
  EXPECT_EQ(manager().txtHealth->Text(), std::to_string(config.Health));
  EXPECT_EQ(manager().rocket, config.Rocket);
  EXPECT_EQ(manager().txtRocket->Text(), std::to_string(config.Rocket));
  EXPECT_EQ(manager().mana, config.Mana);
  EXPECT_EQ(manager().bullet, 1);
  EXPECT_EQ(manager().txtBullet->Text(), "1");
  EXPECT_EQ(manager().typeBullet, TypeBullet::Bullet1);
  EXPECT_EQ(manager().txtScore->Text(), "Score: 0");
  EXPECT_EQ(manager().map, 3);
  EXPECT_EQ(manager().txtMap->Text(), "Map: 3");
  EXPECT_TRUE(manager().txtMap->gameObject->ActiveSelf());
}

TEST_F(InLevel, CounterRules) {
  struct Case {
    const char* name;
    // A row names its setter and counter through member pointers, so one loop serves all the
    // counters. The setters add v to the counter; they don't assign it.
    void (GamePlayManager::*set)(int);
    int GamePlayManager::*counter;
    int before;
    int v;
    int after;
    int rocketsGained;
  };
  // Mana trades 25 points for a rocket, once per call: 22 + 5 = 27 leaves 2, and 60 leaves 35 with
  // a single rocket. Health ignores a change that would take it below 0 but may reach 0 exactly.
  // The weapon level stops at 1, while rockets have no floor and reach -3.
  const Case cases[] = {
      {"mana 22 + 5", &GamePlayManager::SetMana, &GamePlayManager::mana, 22, 5, 2, 1},
      {"mana 0 + 60", &GamePlayManager::SetMana, &GamePlayManager::mana, 0, 60, 35, 1},
      {"mana 10 + 14", &GamePlayManager::SetMana, &GamePlayManager::mana, 10, 14, 24, 0},
      {"health 2 - 3", &GamePlayManager::SetHealth, &GamePlayManager::health, 2, -3, 2, 0},
      {"health 2 - 2", &GamePlayManager::SetHealth, &GamePlayManager::health, 2, -2, 0, 0},
      {"bullet 3 - 5", &GamePlayManager::SetBullet, &GamePlayManager::bullet, 3, -5, 1, 0},
      {"bullet 3 - 2", &GamePlayManager::SetBullet, &GamePlayManager::bullet, 3, -2, 1, 0},
      {"bullet 3 + 4", &GamePlayManager::SetBullet, &GamePlayManager::bullet, 3, 4, 7, 0},
      {"rocket 2 - 5", &GamePlayManager::SetRocket, &GamePlayManager::rocket, 2, -5, -3, 0},
      {"score 10 + 15", &GamePlayManager::SetScore, &GamePlayManager::score, 10, 15, 25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GamePlayManager& m = manager();
    m.*c.counter = c.before;
    // Rockets carry over from row to row, so the gain is measured against the count just before
    // the call.
    const int rockets = m.rocket;
    (m.*c.set)(c.v);
    EXPECT_EQ(m.*c.counter, c.after);
    // In the rocket row this is the counter under test, already checked above.
    if (c.counter != &GamePlayManager::rocket) {
      EXPECT_EQ(m.rocket, rockets + c.rocketsGained);
    }
  }
  // The labels show the counters after every change.
  EXPECT_EQ(manager().txtScore->Text(), "Score: 25");
  // These values come from the last row of each counter, so adding or reordering rows changes
  // them. The mana bar shows the share of the 25 points a rocket costs.
  EXPECT_EQ(manager().txtMana->Text(), "24");
  EXPECT_EQ(manager().txtBullet->Text(), "7");
  EXPECT_EQ(manager().txtRocket->Text(), "-3");
  EXPECT_EQ(manager().txtHealth->Text(), "0");
  EXPECT_FLOAT_EQ(manager().imgMana->fillAmount, 24.0f / 25.0f);
}

TEST_F(InLevel, WeaponBonusesArriveAsBulletEvents) {
  auto post = [&](TypeBullet t) {
    Qelto::EventDispatcher::Instance(game.world()).PostEvent(Qelto::EventID::Bullet, t);
  };
  struct Step {
    TypeBullet payload;
    TypeBullet type;
    int level;
  };
  // The steps build on one another, starting from Bullet1 at level 1, so a row moved or removed
  // shifts the levels expected after it.
  const Step steps[] = {
      {TypeBullet::Bullet1, TypeBullet::Bullet1, 2},    // the current type: one level up
      {TypeBullet::Bullet3, TypeBullet::Bullet3, 2},    // another type: switch, keep the level
      {TypeBullet::BulletAll, TypeBullet::Bullet3, 3},  // one level up
      {TypeBullet::Power, TypeBullet::Bullet3, 3},      // the ship's maximum mode only
      {TypeBullet::None, TypeBullet::Bullet3, 3},       // nothing
      {TypeBullet::BulletLaser, TypeBullet::BulletLaser, 3},
      {TypeBullet::BulletLaser, TypeBullet::BulletLaser, 4},
  };
  for (const Step& s : steps) {
    post(s.payload);
    EXPECT_EQ(manager().typeBullet, s.type) << static_cast<int>(s.payload);
    EXPECT_EQ(manager().bullet, s.level) << static_cast<int>(s.payload);
    EXPECT_EQ(manager().txtBullet->Text(), std::to_string(s.level));
  }
}

TEST_F(InLevel, DeveloperKeysPickWeapons) {
  // The weapon keys are tried with the developer option on, so it is set before the first key.
  Engine::Services::Of(game.world()).SetLaunchOption(GameManager::kDevOption, "on");
  auto* input = game.world().GetSystem<Engine::InputSystem>();
  const std::pair<Engine::Key, TypeBullet> keys[] = {{Engine::Key::Num1, TypeBullet::BulletLaser},
                                                     {Engine::Key::Num2, TypeBullet::Bullet4},
                                                     {Engine::Key::Num3, TypeBullet::Bullet5}};
  for (const auto& [key, weapon] : keys) {
    input->FeedKey(key, true);
    game.world().Frame();
    // Releasing the key and running a frame lets the next key arrive as a fresh press with no
    // other key held.
    input->FeedKey(key, false);
    game.world().Frame();
    EXPECT_EQ(manager().typeBullet, weapon);
  }
}

TEST_F(InLevel, PauseAndGameOverOpenTheirPanelsAtOnceWithoutAnInterstitial) {
  struct Case {
    StateGame state;
    Engine::Component* GamePlayManager::*panel;
    float timeScale;  // the pause panel freezes play; behind the game-over panel it goes on
  };
  for (Case c : {Case{StateGame::PAUSE, &GamePlayManager::panelPause, 0.0f},
                 Case{StateGame::GAMEOVER, &GamePlayManager::panelGameOver, 1.0f}}) {
    // No frame runs before the checks, so state, panel and time scale must change inside this
    // call. The second case expects a scale of 1 after the first one froze play, so the freeze
    // must not outlast the pause.
    manager().ChangeState(c.state);
    EXPECT_EQ(LevelRun::Of(game.world()).state, c.state);
    EXPECT_TRUE(Shown(manager().*c.panel));
    EXPECT_FLOAT_EQ(game.world().TimeScale(), c.timeScale);
    // Entering LOADING clears the level and hides every panel.
    manager().ChangeState(StateGame::LOADING);
    EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::LOADING);
    for (Engine::Component* panel : {manager().panelPause, manager().panelGameOver, manager().panelComplete})
      EXPECT_FALSE(Shown(panel));
  }
}

TEST_F(InLevel, ThePauseButtonPausesAfterItsPressAnimation) {
  auto* button = game.world().Find("Canvas/GamePlay/Hud/btnPause")->GetComponent<Engine::UIButton>();
  manager().ClickPause(*button);
  // The click alone changes nothing yet; the pause follows once the button's animation has had
  // time to play.
  EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
  game.world().RunFor(0.25f);
  EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PAUSE);
  EXPECT_TRUE(Shown(manager().panelPause));
}

TEST_F(InLevel, TheWinSequenceWaitsLongerAfterABoss) {
  // An idBoss of -1 means a level without a boss; 2 stands for a level with one.
  for (int boss : {-1, 2}) {
    SCOPED_TRACE(boss);
    // Going through LOADING back to PLAY clears the previous round's win and its panel, so both
    // rounds start alike.
    manager().ChangeState(StateGame::LOADING);
    manager().ChangeState(StateGame::PLAY);
    LevelRun::Of(game.world()).idBoss = boss;
    const double wait = boss == -1 ? GamePlayManager::kWinWait : GamePlayManager::kBossWinWait;
    manager().ChangeState(StateGame::NEXTLEVEL);
    manager().ChangeState(StateGame::NEXTLEVEL);  // a second report starts no second sequence
    const double won = game.world().Time();
    // The request doesn't switch the state at once. It stays PLAY for the wait, then becomes
    // NEXTLEVEL, and the panel follows after the flight, so the panel is due at wait + kWinFlight
    // from the request.
    EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
    ASSERT_TRUE(
        game.RunUntil([&] { return LevelRun::Of(game.world()).state == StateGame::NEXTLEVEL; }, 10.0f));
    EXPECT_NEAR(game.world().Time() - won, wait, 0.05);
    ASSERT_TRUE(game.RunUntil([&] { return Shown(manager().panelComplete); }, 1.0f));
    EXPECT_NEAR(game.world().Time() - won, wait + GamePlayManager::kWinFlight, 0.05);
  }
}

TEST_F(InLevel, LeavingTheLevelEndsTheWinSequenceWithoutAPanel) {
  manager().ChangeState(StateGame::NEXTLEVEL);
  game.world().RunForGameTime(1.0f);
  game.game->ChangeState(Scene::HOME);
  game.game->ChangeState(Scene::SELECTLEVEL);
  // Gives a sequence that outlived the scene changes time to show its panel.
  game.world().RunForGameTime(3.0f);
  EXPECT_FALSE(Shown(manager().panelComplete));
  EXPECT_FALSE(manager().WinRunning());
}

TEST(WithShip, TheWinFlightTakesTheShipToTheCentreBeforeThePanel) {
  Game game({}, {}, "desktop", true);
  game.Enter(1);
  GamePlayManager& manager = game.manager();
  ASSERT_NE(manager.ship, nullptr);
  Engine::GameObject& ship = manager.ship->Body();
  // The ship must start away from the centre, or its arrival there would prove nothing.
  EXPECT_NE(ship.transform.Position(), (Engine::Vector3{0, 0, 0}));
  EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
  // Without a boss the shorter wait applies, which fits the 3 s limit below.
  LevelRun::Of(game.world()).idBoss = -1;
  manager.ChangeState(StateGame::NEXTLEVEL);
  ASSERT_TRUE(game.RunUntil([&] { return Shown(manager.panelComplete); }, 3.0f));
  EXPECT_LT(Engine::Vector3::Distance(ship.transform.Position(), {0, 0, 0}), 1e-3f);
}

// A press and release of the mouse over the middle of a UI node, a frame each.
void Tap(Engine::World& world, const Engine::Component& target) {
  Engine::Rect r = target.gameObject->GetComponent<Engine::UINode>()->CanvasRect();
  // The node's rectangle is in canvas units while the mouse is fed in screen coordinates, so the
  // centre is converted through the camera.
  Engine::Vector2 screen = world.GetSystem<Engine::RenderSystem>()->GetCamera().CanvasToScreen(
      Engine::Vector2{r.x + r.width / 2, r.y + r.height / 2});
  auto* input = world.GetSystem<Engine::InputSystem>();
  input->FeedMouseButton(Engine::MouseButton::Left, true, screen);
  world.Frame();
  input->FeedMouseButton(Engine::MouseButton::Left, false, screen);
  world.Frame();
}

TEST(Android, AnInterstitialGoesBeforeThePanelWhichThenOpensFrozen) {
  // Desktop is the control: the same ad is installed and loaded there, yet the panel opens
  // directly and play goes on behind it.
  for (const char* platform : {"android", "desktop"}) {
    SCOPED_TRACE(platform);
    Game game({}, {}, platform);
    AdsPackage* ads = AdsPackage::Install(
        game.world(), {.interstitial = true, .loadSeconds = 0.1f, .interstitialCloseDelay = 0.0f});
    ASSERT_NE(ads, nullptr);
    ads->Initialize();
    game.Enter(1);
    // Longer than the 0.1 s load time, so the interstitial is ready before the game ends.
    game.world().RunFor(0.3f);
    ASSERT_TRUE(ads->IsInterstitialAvailable());
    GamePlayManager& manager = game.manager();
    manager.ChangeState(StateGame::GAMEOVER);
    EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::GAMEOVER);
    if (std::string(platform) == "desktop") {
      EXPECT_FALSE(ads->FullScreenShowing());
      EXPECT_TRUE(Shown(manager.panelGameOver));
      EXPECT_FLOAT_EQ(game.world().TimeScale(), 1.0f);
      continue;
    }
    // While the ad covers the screen the state is already GAMEOVER but the panel is held back;
    // closing the ad opens it.
    EXPECT_TRUE(ads->FullScreenShowing());
    EXPECT_FALSE(Shown(manager.panelGameOver));
    game.world().RunFor(0.1f);
    ASSERT_NE(ads->CloseButton(), nullptr);
    Tap(game.world(), *ads->CloseButton());
    EXPECT_FALSE(ads->FullScreenShowing());
    EXPECT_TRUE(Shown(manager.panelGameOver));
    EXPECT_FLOAT_EQ(game.world().TimeScale(), 0.0f);
  }
}

TEST(Endless, NextLevelLoadsTheNextLevelInPlaceUntilTheLast) {
  Game game;
  game.manager().levelCount = 10;
  // With ten levels, 3 has a successor and 10 is the last. The first moves straight on to level 4
  // at wave 1 and keeps playing; the second stays on its map and starts the win sequence.
  for (int level : {3, 10}) {
    SCOPED_TRACE(level);
    game.Enter(level, true);
    LevelRun::Of(game.world()).currentWave =
        LevelRun::Of(game.world()).countWave + 1;  // the last wave is over
    game.manager().ChangeState(StateGame::NEXTLEVEL);
    if (level == 3) {
      EXPECT_EQ(LevelRun::Of(game.world()).idMap, 4);
      EXPECT_EQ(LevelRun::Of(game.world()).currentWave, 1);
      EXPECT_FALSE(game.manager().WinRunning());
      EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
    } else {
      EXPECT_EQ(LevelRun::Of(game.world()).idMap, 10);
      EXPECT_TRUE(game.manager().WinRunning());
    }
  }
}

}  // namespace
