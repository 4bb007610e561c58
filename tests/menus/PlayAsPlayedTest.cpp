// The shipped scene driven as a player drives it: real buttons under real mouse events, the
// level entered through the home screen, the map and the bonus shop.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsPackage.h"
#include "enemies/LoadMap.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "menus/PanelGameOver.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINode.h"
#include "shell/GameManager.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

constexpr int kLoadingFrames = menutest::Player::kLoadingFrames;

// Inherits the constructors, so a case can start with its own saved values, such as a coin
// balance.
struct Player : menutest::Player {
  using menutest::Player::Player;

  // A quick press and release on a button, without waiting for its press animation.
  void Tap(const std::string& path) {
    Engine::GameObject* object = game.Find(path);
    ASSERT_NE(object, nullptr) << path;
    shelltest::Tap(world(), *object);
  }
  void Wait(int frames = menutest::kPressFrames) { world().RunFrames(frames); }

  // Everything of play that a frozen game must leave alone.
  std::string Snapshot() {
    // Play is written out as one string, so two moments compare with a single equality, and a
    // mismatch prints both states.
    std::ostringstream out;
    // Held in a std::function because the walk calls itself for each child, which a lambda stored
    // in auto could not do by name.
    std::function<void(const Engine::GameObject&)> walk = [&](const Engine::GameObject& o) {
      // An inactive object drops out with its whole subtree, so an object switched on or off
      // changes the string too.
      if (!o.ActiveInHierarchy()) return;
      Engine::Vector3 p = o.transform.Position();
      out << o.name << '(' << p.x << ',' << p.y << ',' << o.transform.localScale.x << ')';
      for (size_t i = 0; i < o.ChildCount(); ++i) walk(*o.Child(i));
    };
    walk(*game.Find("GamePlay/PlayField"));
    GamePlayManager& g = play();
    // The world's time is part of the string, so a frozen game must also keep its clock still.
    out << " health " << g.health << " score " << g.score << " mana " << g.mana << " rocket " << g.rocket
        << " bullet " << g.bullet << " wave " << LevelRun::Of(world()).currentWave << " time "
        << world().Time() << " shield " << ship().goSafe->ActiveSelf() << " die "
        << LevelRun::Of(world()).isDie;
    return out.str();
  }
};

}  // namespace

TEST(PlayAsPlayed, TheFirstLoadStaysLoadingUntilTheBarIsFullThenPlaysInSlowMotion) {
  Player p;
  // The second round enters the level again in the same world, after going home through the pause
  // panel, so state left over from the first round would show.
  for (int entry = 0; entry < 2; ++entry) {
    p.EnterLevel(1);
    ASSERT_TRUE(p.Loading());
    int frames = 0;
    int playing = 0;  // frames under the loading screen in another state than LOADING
    auto* input = p.world().GetSystem<Engine::InputSystem>();
    for (; frames < kLoadingFrames && p.Loading(); ++frames) {
      // Sampled before the frame runs and while the loading screen is still up, so a frame in
      // which play has begun beneath it is counted.
      if (LevelRun::Of(p.world()).state != StateGame::LOADING) ++playing;
      // The window is without focus for ten frames. Frame 100 falls well inside loading, which has
      // to last more than 200 frames, so a pause wrongly set off here would show up in the checks
      // after the loop.
      if (frames == 100) input->FeedFocus(false);
      if (frames == 110) input->FeedFocus(true);
      p.world().Frame();
    }
    EXPECT_EQ(playing, 0) << "entry " << entry;
    EXPECT_GT(frames, 200) << "the bar takes its time";
    EXPECT_FALSE(p.Shown("GamePlay/PanelPause")) << "the window lost its focus while loading";
    EXPECT_EQ(LevelRun::Of(p.world()).state, StateGame::PLAY);
    EXPECT_FLOAT_EQ(p.world().TimeScale(), PlayerController::kSlowMotion) << "no finger on the ship";
    EXPECT_TRUE(p.Shown("GamePlay/Hud/btnPause"));
    p.Tap("GamePlay/Hud/btnPause");
    p.Wait();
    p.game.Press("GamePlay/PanelPause/Frame/btnMenu");
    ASSERT_EQ(GameManager::Instance(p.world()).scene, Scene::HOME);
  }
}

// Nothing of play moves or changes behind the pause panel, for seconds; the panel itself
// still answers, and RESUME brings back the pace play had.
TEST(PlayAsPlayed, PauseFreezesPlayAndResumeBringsBackItsPace) {
  struct Case {
    const char* how;
    std::function<void(Player&)> pause;
    float pace;  // the time scale after RESUME
  };
  const Case cases[] = {
      {"pause button",
       [](Player& p) {
         p.Tap("GamePlay/Hud/btnPause");
         p.Wait();
       },
       PlayerController::kSlowMotion},
      {"window focus lost",
       [](Player& p) {
         auto* input = p.world().GetSystem<Engine::InputSystem>();
         // Focus is lost for one frame and then returns. The case expects the pause to outlast the
         // return, so play resumes through the button and not through the window.
         input->FeedFocus(false);
         p.world().Frame();
         input->FeedFocus(true);
         p.world().Frame();
       },
       PlayerController::kSlowMotion},
      {"pause button with a rocket in flight",
       [](Player& p) {
         p.Tap("GamePlay/Hud/Bottom/btnRocket");
         p.Wait(11);  // the rocket is off: 0.3 s of flight left
         // The wait for this press is 13 frames, about 0.22 s, which is less than the 0.3 s of
         // flight left, so the rocket still exists when the game freezes.
         p.Tap("GamePlay/Hud/btnPause");
         p.Wait();
         EXPECT_NE(p.game.Find("GamePlay/PlayField/Effects/PlayerRocket"), nullptr);
       },
       PlayerController::kSlowMotion},
      {"pause button while the ship dies",
       [](Player& p) {
         // The shield comes off first so that the hit counts and the ship starts to die.
         p.ship().goSafe->SetActive(false);
         p.ship().OnHit();
         p.Tap("GamePlay/Hud/btnPause");
         // This case expects pace 1 after RESUME where the others expect slow motion: the pause
         // has to give back the time scale it found, not a fixed one.
         p.Wait();
       },
       1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // A fresh player for each case, so no pause or death carries over into the next.
    Player p;
    p.PlayLevel(1);
    p.world().RunFor(6.0f);  // birds on their way in, shots in the air, the shield running
    c.pause(p);
    ASSERT_EQ(LevelRun::Of(p.world()).state, StateGame::PAUSE);
    ASSERT_TRUE(p.Shown("GamePlay/PanelPause"));
    EXPECT_FLOAT_EQ(p.world().TimeScale(), 0.0f);
    // Taken once the panel is open and time stands still; taken earlier, it would differ through
    // the frames of the press animation.
    const std::string before = p.Snapshot();
    p.world().RunFor(5.0f);
    EXPECT_EQ(p.Snapshot(), before);
    // The time scale is 0 here, so the button's press animation has to run on time that the scale
    // does not touch, or RESUME would not answer.
    p.game.Press("GamePlay/PanelPause/Frame/btnResume");
    EXPECT_EQ(LevelRun::Of(p.world()).state, StateGame::PLAY);
    EXPECT_FALSE(p.Shown("GamePlay/PanelPause"));
    EXPECT_FLOAT_EQ(p.world().TimeScale(), c.pace);
    p.world().RunFor(1.0f);
    // Shows that the string does change once play runs, so the equality above was not won by a
    // snapshot that cannot move.
    EXPECT_NE(p.Snapshot(), before) << "play goes on";
  }
}

TEST(PlayAsPlayed, AfterARestartOrAContinuePlayIsInSlowMotionWithThePauseButton) {
  struct Case {
    const char* panel;
    std::function<void(Player&)> back;
  };
  const Case cases[] = {
      {"pause, RESTART",
       [](Player& p) {
         p.Tap("GamePlay/Hud/btnPause");
         p.Wait();
         p.game.Press("GamePlay/PanelPause/Frame/btnAgain");
       }},
      {"game over, RESTART",
       [](Player& p) {
         // Sets the state directly, which skips the ship's death; the last case below takes the
         // longer way through a real hit.
         p.play().ChangeState(StateGame::GAMEOVER);
         p.game.Press("GamePlay/PanelGameOver/Frame/btnRestart");
       }},
      {"game over, CONTINUE, buy",
       [](Player& p) {
         p.play().ChangeState(StateGame::GAMEOVER);
         p.game.Press("GamePlay/PanelGameOver/Frame/btnMoreLive");
         p.game.Press("GamePlay/PanelGameOver/PanelMoreLive/Frame/btnBuyCoin");
       }},
      {"hit while held, CONTINUE, buy",
       [](Player& p) {
         auto* input = p.world().GetSystem<Engine::InputSystem>();
         // The press has to land on the ship itself, so its world position is turned into a screen
         // point.
         Engine::Vector2 at = input->GetCamera().WorldToScreen(p.ship().transform->Position());
         input->FeedMouseButton(Engine::MouseButton::Left, true, at);
         p.world().Frame();
         p.ship().goSafe->SetActive(false);
         p.ship().OnHit();
         // The finger stays down through the whole death, so the game over arrives while the ship
         // is still held.
         p.RunUntil([&p] { return LevelRun::Of(p.world()).state == StateGame::GAMEOVER; });
         p.world().Frame();
         input->FeedMouseButton(Engine::MouseButton::Left, false, at);  // the ship is gone by then
         p.world().Frame();
         p.game.Press("GamePlay/PanelGameOver/Frame/btnMoreLive");
         p.game.Press("GamePlay/PanelGameOver/PanelMoreLive/Frame/btnBuyCoin");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // Enough for one continue, which costs 500: the double-tap case further down goes from 1200
    // coins to 700.
    Player p({{"coin", 1000}});
    p.PlayLevel(1);
    // The player held the ship when play was left: the pause button was hidden.
    auto* input = p.world().GetSystem<Engine::InputSystem>();
    Engine::Vector2 at = input->GetCamera().WorldToScreen(p.ship().transform->Position());
    // Holding the ship hides the pause button and runs time at full pace. Letting go below has to
    // undo both, since two of the cases start by tapping that button.
    input->FeedMouseButton(Engine::MouseButton::Left, true, at);
    p.world().Frame();
    ASSERT_FALSE(p.Shown("GamePlay/Hud/btnPause"));
    ASSERT_FLOAT_EQ(p.world().TimeScale(), 1.0f);
    input->FeedMouseButton(Engine::MouseButton::Left, false, at);
    p.world().Frame();
    c.back(p);
    // The same three checks hold for each way back, whether the level was restarted or continued.
    EXPECT_EQ(LevelRun::Of(p.world()).state, StateGame::PLAY);
    EXPECT_TRUE(p.Shown("GamePlay/Hud/btnPause"));
    EXPECT_FLOAT_EQ(p.world().TimeScale(), PlayerController::kSlowMotion);
  }
}

// Two quick taps inside the 0.2 s press animation: the action runs once; and a press on a
// screen that the first action leaves runs nothing.
TEST(PlayAsPlayed, DoubleTapsRunOneAction) {
  // setUp brings up the screen, first and second name the buttons tapped in quick succession, and
  // check looks at the outcome.
  struct Case {
    const char* name;
    std::map<std::string, int> saved;
    std::function<void(Player&)> setUp;
    const char* first;
    const char* second;
    std::function<void(Player&)> check;
  };
  const Case cases[] = {
      {"NEXT twice after winning level 1",
       {},
       [](Player& p) {
         p.PlayLevel(1);
         p.play().ChangeState(StateGame::NEXTLEVEL);
         // Up to 600 frames in place of the default 400, to leave time for the win to play out
         // before the panel appears.
         p.RunUntil([&p] { return p.Shown("GamePlay/PanelComplete"); }, 600);
       },
       "GamePlay/PanelComplete/Frame/btnNext",
       "GamePlay/PanelComplete/Frame/btnNext",
       [](Player& p) {
         // One run of NEXT takes level 1 to 2; a second run would move on to 3.
         EXPECT_EQ(p.game.manager->level, 2);
         EXPECT_EQ(p.game.Stored("max"), 2);
         p.RunUntil([&p] { return !p.Loading(); });
         EXPECT_EQ(LevelRun::Of(p.world()).idMap, 2) << "no locked level is played";
       }},
      {"buy continue twice",
       {{"coin", 1200}},
       [](Player& p) {
         p.PlayLevel(1);
         p.play().ChangeState(StateGame::GAMEOVER);
         p.game.Press("GamePlay/PanelGameOver/Frame/btnMoreLive");
       },
       "GamePlay/PanelGameOver/PanelMoreLive/Frame/btnBuyCoin",
       "GamePlay/PanelGameOver/PanelMoreLive/Frame/btnBuyCoin",
       [](Player& p) {
         // 1200 - 500 = 700. The balance would also cover a second payment, which would leave 200,
         // so a double charge could not hide behind a lack of coins.
         EXPECT_EQ(p.game.manager->coin, 700) << "one continue, one payment";
         EXPECT_EQ(LevelRun::Of(p.world()).state, StateGame::PLAY);
       }},
      {"upgrade twice",
       {{"coin", 1000}, {"maxpower", 0}},
       [](Player& p) { p.game.Press("Home/btnShop"); },
       "Shop/Max/btnUpgrade",
       "Shop/Max/btnUpgrade",
       [](Player& p) {
         EXPECT_EQ(p.game.Stored("maxpower"), 1);
         // The price is taken at index 0, the stored power before the purchase; a second upgrade
         // would also raise the stored value to 2.
         EXPECT_EQ(p.game.manager->coin, 1000 - p.game.manager->config.dataGame.priceMax[0]);
       }},
      {"ENDLESS then SHOP",
       {},
       [](Player&) {},
       "Home/btnEndless",
       "Home/btnShop",
       [](Player& p) {
         // The first tap wins: the shop stays closed although its button was tapped while the home
         // screen was still up.
         EXPECT_EQ(GameManager::Instance(p.world()).scene, Scene::GAMEPLAY);
         EXPECT_FALSE(p.Shown("Shop"));
         EXPECT_TRUE(p.Loading());
       }},
      {"RESUME then HOME on the pause panel",
       {},
       [](Player& p) {
         p.PlayLevel(1);
         p.Tap("GamePlay/Hud/btnPause");
         p.Wait();
       },
       "GamePlay/PanelPause/Frame/btnResume",
       "GamePlay/PanelPause/Frame/btnMenu",
       [](Player& p) {
         EXPECT_EQ(GameManager::Instance(p.world()).scene, Scene::GAMEPLAY);
         // HOME was tapped before the panel closed, yet play goes on, because RESUME had already
         // been accepted.
         EXPECT_EQ(LevelRun::Of(p.world()).state, StateGame::PLAY);
         EXPECT_FALSE(p.Shown("GamePlay/PanelPause"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player p(c.saved);
    c.setUp(p);
    p.Tap(c.first);
    // Three frames are 0.05 s, so the second tap lands while the first button's 0.2 s animation is
    // still running.
    p.Wait(3);
    p.Tap(c.second);
    // Twice the press time, 26 frames, so an action wrongly started by the second tap would have
    // run before the check.
    p.Wait(2 * menutest::kPressFrames);
    c.check(p);
  }
}

TEST(PlayAsPlayed, TheEndlessHudShowsNoEmptyMapPill) {
  Player p;
  p.game.Press("Home/btnEndless");
  p.RunUntil([&p] { return !p.Loading(); });
  EXPECT_FALSE(p.Shown("GamePlay/Hud/txtMap"));
  // Hiding the label is not enough, since the shape behind it could stay on screen, so each direct
  // child of the HUD with "Map" in its name has to be off as well.
  for (size_t i = 0; i < p.game.Find("GamePlay/Hud")->ChildCount(); ++i) {
    Engine::GameObject* child = p.game.Find("GamePlay/Hud")->Child(i);
    EXPECT_TRUE(child->name.find("Map") == std::string::npos || !child->ActiveSelf()) << child->name;
  }
}

// With and without the ad banner: the ship dragged to every edge stays whole in the field
// between the HUD's strips, and the rocket button sits above the bottom strip, off the mana
// bar; the strip itself clears the banner.
TEST(PlayAsPlayed, TheShipAndTheRocketButtonStayClearOfTheHudAndTheBanner) {
  for (bool banner : {false, true}) {
    SCOPED_TRACE(banner ? "with the banner" : "without a banner");
    Player p;
    AdsPackage* ads = AdsPackage::Of(p.world());
    ASSERT_NE(ads, nullptr);
    if (banner) {
      // The banner is made available before the package starts and is then given three seconds to
      // show, all before the level is entered, so the HUD is laid out with it in place.
      ads->SetAvailable(AdKind::Banner, true);
      ads->Initialize();
      ads->ShowBanner();
      p.world().RunFor(3.0f);
      ASSERT_TRUE(ads->BannerShowing());
    }
    p.PlayLevel(1);
    p.world().RunFor(3.0f);  // the ship's entry glide is over
    // The path must name an existing node with a UINode, as the result is used without a check.
    auto rect = [&p](const std::string& path) {
      return p.game.Find(path)->GetComponent<Engine::UINode>()->CanvasRect();
    };
    const Engine::Rect bottom = rect("GamePlay/Hud/Bottom/BottomStrip");
    const Engine::Rect top = rect("GamePlay/Hud/TopStrip");
    if (banner) {
      const Engine::UINode* strip = ads->BannerButton()->gameObject->GetComponent<Engine::UINode>();
      // Canvas y grows upwards: Min is a rectangle's lower edge and Max its upper one, so the
      // strip has to start at or above the banner's top.
      EXPECT_GE(bottom.Min().y, strip->CanvasRect().Max().y);
    }

    auto* input = p.world().GetSystem<Engine::InputSystem>();
    const Engine::Camera& camera = input->GetCamera();
    Engine::Vector2 finger = camera.WorldToScreen(p.ship().transform->Position());
    input->FeedMouseButton(Engine::MouseButton::Left, true, finger);
    p.world().Frame();
    // Half the ship's size, 0.55 world units, turned into canvas units. The bracket is the number
    // of world units in one canvas unit: if it were 0.01, half would be 55.
    const float half = 0.55f / (2.0f * Engine::Camera::kHalfHeight / Engine::Camera::kCanvasHeight);
    // Each pull is far longer than the way to an edge and is measured from the first touch, not
    // from the last position, so the four directions do not add up.
    for (Engine::Vector2 pull : {Engine::Vector2{0, -2000}, Engine::Vector2{0, 2000},
                                 Engine::Vector2{-2000, 0}, Engine::Vector2{2000, 0}}) {
      input->FeedMouseMotion(finger + pull);
      p.world().Frame();
      const Engine::Vector2 ship = camera.WorldToCanvas(p.ship().transform->Position());
      // The half unit of slack takes up rounding in the conversion from world to canvas. The
      // canvas has its origin in the middle, so the side edges lie at plus and minus half its
      // width.
      EXPECT_GE(ship.y - half, bottom.Max().y - 0.5f) << pull.x << "," << pull.y;
      EXPECT_LE(ship.y + half, top.Min().y + 0.5f) << pull.x << "," << pull.y;
      EXPECT_GE(ship.x - half, -Engine::Camera::kCanvasWidth / 2 - 0.5f) << pull.x << "," << pull.y;
      EXPECT_LE(ship.x + half, Engine::Camera::kCanvasWidth / 2 + 0.5f) << pull.x << "," << pull.y;
    }
    input->FeedMouseButton(Engine::MouseButton::Left, false, finger);
    p.world().RunFrames(2);
    ASSERT_TRUE(p.Shown("GamePlay/Hud/Bottom/btnRocket"));
    const Engine::Rect rocket = rect("GamePlay/Hud/Bottom/btnRocket");
    EXPECT_GE(rocket.Min().y, bottom.Max().y);
    const Engine::Rect mana = rect("GamePlay/Hud/Bottom/ManaBar");
    // Compares the area of the overlap, so edges that merely touch count as clear.
    EXPECT_EQ(rocket.Intersect(mana).width * rocket.Intersect(mana).height, 0.0f);
  }
}

// Paused in the second between a hit and the game over, RESTART plays the level again: the
// death does not come back for the new ship, which has its spawn shield.
TEST(PlayAsPlayed, ARestartInMidDeathIsNotEndedByThatDeath) {
  Player p;
  p.PlayLevel(1);
  p.world().RunFor(6.0f);
  p.ship().goSafe->SetActive(false);
  p.ship().OnHit();
  // The press takes about 0.22 s of the second between the hit and the game over, so the pause
  // arrives with the death still pending.
  p.Tap("GamePlay/Hud/btnPause");
  p.Wait();
  ASSERT_EQ(LevelRun::Of(p.world()).state, StateGame::PAUSE);
  p.game.Press("GamePlay/PanelPause/Frame/btnAgain");
  // Three seconds are longer than that second, so a death carried over the restart would have
  // ended the game by now.
  p.world().RunFor(3.0f);
  EXPECT_EQ(LevelRun::Of(p.world()).state, StateGame::PLAY);
  EXPECT_FALSE(p.Shown("GamePlay/PanelGameOver"));
  EXPECT_TRUE(p.ship().gameObject->ActiveSelf());
  // The flag belongs to the run, not to the ship, so the restart has to clear it along with
  // bringing the ship back.
  EXPECT_FALSE(LevelRun::Of(p.world()).isDie);
  EXPECT_TRUE(p.ship().goSafe->ActiveSelf()) << "the restarted ship is shielded";
}
