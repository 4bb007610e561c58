// The first session in the shipped scene, entered through the home screen, the map and the
// bonus shop as a new player does: the press area round the ship, the ROCKET button that
// keeps off the ship, the first-level hint, the stars and the relaxed-play offer.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/EnemyManager.h"
#include "enemies/MapParser.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/LevelStars.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/PlayerController.h"
#include "menus/PanelGameOver.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "shell/GameManager.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

struct Player : menutest::Player {
  using menutest::Player::Player;

  Engine::InputSystem& input() { return *world().GetSystem<Engine::InputSystem>(); }
  Engine::Camera& camera() { return world().GetSystem<Engine::RenderSystem>()->GetCamera(); }

  // The entry glide over, and the ship still (no finger on it).
  void Settle() { world().RunForGameTime(PlayerController::kEntryTime + 0.2f); }

  void Press(Engine::Vector2 at) {
    input().FeedMouseButton(Engine::MouseButton::Left, true, camera().WorldToScreen(at));
    world().Frame();
  }
  void MoveTo(Engine::Vector2 at) {
    input().FeedMouseMotion(camera().WorldToScreen(at));
    world().Frame();
  }
  void Release(Engine::Vector2 at) {
    input().FeedMouseButton(Engine::MouseButton::Left, false, camera().WorldToScreen(at));
    world().Frame();
  }

  // The ROCKET button's rectangle in world units.
  Engine::Rect RocketRect() {
    Engine::Rect r = game.Find("GamePlay/Hud/Bottom/btnRocket")->GetComponent<Engine::UINode>()->CanvasRect();
    Engine::Vector2 low = camera().CanvasToWorld({r.x, r.y});
    Engine::Vector2 high = camera().CanvasToWorld({r.x + r.width, r.y + r.height});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
  }
};

}  // namespace

// A finger a little off the ship (where a phone player keeps it, to see the ship) holds it at
// full speed; one well away drags it in slow motion as before.
TEST(FirstSession, APressNearTheShipHoldsItAndOneFartherOffDoesNot) {
  struct Case {
    float reach;  // distance from the ship's centre, in ship half-sizes
    Engine::Vector2 direction;
    float pace;
  };
  const Case cases[] = {
      {0.0f, {0, 1}, 1.0f},
      {1.3f, {0, -1}, 1.0f},
      {1.3f, {1, 0}, 1.0f},
      {1.3f, {-0.7071f, -0.7071f}, 1.0f},
      {1.6f, {0, -1}, PlayerController::kSlowMotion},
      {1.6f, {1, 0}, PlayerController::kSlowMotion},
      {2.5f, {0, 1}, PlayerController::kSlowMotion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reach << " half-sizes along (" << c.direction.x << ", "
                                    << c.direction.y << ")");
    Player p;
    p.PlayLevel(1);
    p.Settle();
    ASSERT_FLOAT_EQ(p.world().TimeScale(), PlayerController::kSlowMotion);
    EXPECT_TRUE(p.Shown("GamePlay/PlayField/Player/PressRing")) << "the ring shows where to press";
    const Engine::Vector2 ship(p.ship().transform->Position());
    const float half = p.ship().HalfSize().x;
    const Engine::Vector2 at = ship + c.direction * (c.reach * half);
    p.Press(at);
    EXPECT_FLOAT_EQ(p.world().TimeScale(), c.pace);
    EXPECT_EQ(p.Shown("GamePlay/PlayField/Player/PressRing"), c.pace < 1.0f);
    p.MoveTo(at + Engine::Vector2{0.5f, 0.5f});
    EXPECT_NEAR(p.ship().transform->Position().x, ship.x + 0.5f, 1e-3) << "either way the finger drags";
    p.Release(at);
    EXPECT_FLOAT_EQ(p.world().TimeScale(), PlayerController::kSlowMotion);
  }
}

// Hits stay with the ship's own collider: an egg that falls through the press area beside the
// ship does not touch it; one that falls on the ship does.
TEST(FirstSession, ThePressAreaTakesNoHits) {
  for (float offset : {0.75f, 0.0f}) {
    SCOPED_TRACE(offset);
    Player p;
    p.PlayLevel(1);
    p.world().RunForGameTime(PlayerController::kShieldTime + PlayerController::kShieldAfterLoading + 0.5f);
    ASSERT_FALSE(p.ship().goSafe->ActiveSelf());
    const int health = p.play().health;
    Item* egg = EnemyManager::Instance(p.world())->GetPool(TypeItem::Trung, "Trung");
    ASSERT_NE(egg, nullptr);
    egg->typeItem = TypeItem::Trung;
    egg->Init(p.ship().transform->Position() + Engine::Vector3{offset, 2.0f, 0}, TypeBullet::Bullet1);
    p.world().RunForGameTime(1.5f);
    EXPECT_EQ(p.play().health < health, offset == 0.0f);
  }
}

// The ROCKET button never covers the ship, wherever the finger left it in the drag bounds.
TEST(FirstSession, TheRocketButtonIsNeverOverTheShip) {
  Player p;
  p.PlayLevel(1);
  p.Settle();
  PlayerController& ship = p.ship();
  // Nor over its press area: a press on the button must never hold the ship.
  const Engine::Vector2 half = ship.HalfSize() * PlayerController::kPressReach;
  int placed = 0;
  for (float x = ship.dMinX; x <= ship.dMaxX + 1e-3f; x += 0.25f)
    for (float y = ship.LowestY(); y <= ship.dMaxY + 1e-3f; y += 0.25f) {
      ship.transform->SetPosition({x, y, 0});
      ship.goSafe->SetActive(true);  // birds fly about the top: the shield keeps the ship whole
      p.Press({x, y});
      p.Release({x, y});
      ASSERT_TRUE(p.Shown("GamePlay/Hud/Bottom/btnRocket"))
          << x << " " << y << " pace " << p.world().TimeScale() << " state "
          << static_cast<int>(LevelRun::Of(p.world()).state) << " die " << LevelRun::Of(p.world()).isDie;
      const Engine::Rect r = p.RocketRect();
      const bool apart = r.x >= x + half.x || r.x + r.width <= x - half.x || r.y >= y + half.y ||
                         r.y + r.height <= y - half.y;
      EXPECT_TRUE(apart) << "ship at (" << x << ", " << y << ")";
      // A thumb's reach from the bottom, on one side or the other.
      EXPECT_LT(r.y, -4.0f);
      ++placed;
    }
  EXPECT_GT(placed, 400);
}

// A drag begun off the ship moves it in slow motion with the button up: the button gives way.
TEST(FirstSession, TheRocketButtonGivesWayToAShipDraggedUnderIt) {
  Player p;
  p.PlayLevel(1);
  p.Settle();
  const Engine::Vector2 start(p.ship().transform->Position());
  const Engine::Rect before = p.RocketRect();
  const Engine::Vector2 button{before.x + before.width / 2, before.y + before.height / 2};
  const Engine::Vector2 finger = start + Engine::Vector2{0, 3};  // well off the ship
  p.Press(finger);
  ASSERT_FLOAT_EQ(p.world().TimeScale(), PlayerController::kSlowMotion);
  for (int step = 1; step <= 20; ++step)
    p.MoveTo(finger + (Engine::Vector2{button.x, p.ship().LowestY()} - start) * (step / 20.0f));
  const Engine::Vector2 ship(p.ship().transform->Position());
  const Engine::Rect after = p.RocketRect();
  EXPECT_NEAR(ship.x, button.x, 0.05f);
  EXPECT_TRUE(after.x + after.width < ship.x - p.ship().HalfSize().x) << "on the other side now";
  p.Release(finger);
}

// A drumstick caught adds 3: "+3" rises from where it was caught, stands still behind the
// pause panel, and fades once play goes on.
TEST(FirstSession, AScoreNumberRisesFromAPickupAndFreezesWithThePause) {
  Player p;
  p.PlayLevel(1);
  p.world().RunForGameTime(PlayerController::kShieldTime + PlayerController::kShieldAfterLoading + 0.5f);
  PlayFeedback& feedback = *PlayFeedback::Instance(p.world());
  ASSERT_TRUE(feedback.NumbersShown().empty());
  const int score = p.play().score;
  Item* food = EnemyManager::Instance(p.world())->GetPool(TypeItem::DuiGa, "DuiGa");
  ASSERT_NE(food, nullptr);
  food->typeItem = TypeItem::DuiGa;
  food->Init(p.ship().transform->Position(), TypeBullet::Bullet1);
  p.world().RunFrames(3);
  ASSERT_EQ(p.play().score, score + 3);
  EXPECT_EQ(feedback.NumbersShown(), std::vector<std::string>{"+3"});
  Engine::GameObject* number = nullptr;
  for (size_t i = 0; i < p.game.Find("GamePlay/ScoreNumbers")->ChildCount(); ++i)
    if (p.game.Find("GamePlay/ScoreNumbers")->Child(i)->ActiveSelf())
      number = p.game.Find("GamePlay/ScoreNumbers")->Child(i);
  ASSERT_NE(number, nullptr);

  p.play().ChangeState(StateGame::PAUSE);
  const float y = number->transform.localPosition.y;
  p.world().RunFrames(300);
  EXPECT_EQ(feedback.NumbersShown(), std::vector<std::string>{"+3"});
  EXPECT_FLOAT_EQ(number->transform.localPosition.y, y);
  p.play().ResumePlay();
  p.world().RunFrames(10);
  EXPECT_GT(number->transform.localPosition.y, y);
  p.world().RunFor(PlayFeedback::kNumberTime);
  EXPECT_TRUE(feedback.NumbersShown().empty());
}

// Every wave of every shipped level has a name, shown under the banner while it shows.
TEST(FirstSession, EveryShippedWaveIsNamedUnderItsBanner) {
  size_t firstLevelWaves = 0;
  for (int level = 1; level <= 20; ++level) {
    std::ifstream in(std::string(NF_SOURCE_DIR) + "/data/Maps/Map" + std::to_string(level) + ".json");
    std::stringstream text;
    text << in.rdbuf();
    Qelto::MapParseResult parsed = Qelto::MapParser::Parse(text.str(), "Map" + std::to_string(level), {});
    ASSERT_TRUE(parsed.map.has_value()) << level;
    if (level == 1) firstLevelWaves = parsed.map->lsInfo.size();
    for (size_t wave = 0; wave < parsed.map->lsInfo.size(); ++wave)
      EXPECT_FALSE(parsed.map->lsInfo[wave].TextWave.empty()) << "level " << level << ", wave " << wave + 1;
  }
  Player p;
  p.PlayLevel(1);
  Engine::UIText* name = p.game.Get<Engine::UIText>("GamePlay/Hud/txtInfo/txtWaveName");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(p.Shown("GamePlay/Hud/txtInfo/txtWaveName"));
  EXPECT_EQ(p.game.Get<Engine::UIText>("GamePlay/Hud/txtInfo")->Text(),
            "WAVE 1/" + std::to_string(firstLevelWaves) + ":");
  EXPECT_FALSE(name->Text().empty());
  p.world().RunForGameTime(GamePlay::kBannerTime + 0.1f);
  EXPECT_EQ(name->Text(), "");
}

// On a fresh save's first level the hint shows as play begins and goes at the first press on
// the ship; it never comes back, not on a restart nor in a later session of that save.
TEST(FirstSession, TheFirstLevelHintShowsOncePerSave) {
  Player p;
  p.PlayLevel(1);
  EXPECT_TRUE(p.Shown("GamePlay/FirstLevelHint/Overlay"));
  p.world().RunFor(2.0f);
  EXPECT_TRUE(p.Shown("GamePlay/FirstLevelHint/Overlay")) << "it waits for the press";
  const Engine::Vector2 ship(p.ship().transform->Position());
  p.Press(ship + Engine::Vector2{0, -0.6f});  // in the press area, below the ship
  EXPECT_FALSE(p.Shown("GamePlay/FirstLevelHint/Overlay"));
  EXPECT_EQ(p.game.Stored("hint"), 1);
  p.Release(ship);

  p.play().ChangeState(StateGame::GAMEOVER);
  p.game.Press("GamePlay/PanelGameOver/Frame/btnRestart");
  p.world().RunFor(1.0f);
  EXPECT_FALSE(p.Shown("GamePlay/FirstLevelHint/Overlay")) << "not after a restart";

  Player later({{"hint", 1}});
  later.PlayLevel(1);
  later.world().RunFor(1.0f);
  EXPECT_FALSE(later.Shown("GamePlay/FirstLevelHint/Overlay")) << "not in a later session";
}

// Leaving before the first press keeps the hint owed; a save past level 1 owes none.
TEST(FirstSession, TheHintIsOwedUntilItIsSeenThrough) {
  {
    Player p;
    p.PlayLevel(1);
    ASSERT_TRUE(p.Shown("GamePlay/FirstLevelHint/Overlay"));
    p.game.Press("GamePlay/Hud/btnPause");
    p.game.Press("GamePlay/PanelPause/Frame/btnMenu");
    EXPECT_FALSE(p.Shown("GamePlay/FirstLevelHint/Overlay"));
    EXPECT_FALSE(p.game.game.store->HasKey("hint"));
    p.PlayLevel(1);
    EXPECT_TRUE(p.Shown("GamePlay/FirstLevelHint/Overlay"));
  }
  Player veteran({{"max", 4}});
  veteran.PlayLevel(1);
  EXPECT_FALSE(veteran.Shown("GamePlay/FirstLevelHint/Overlay"));
}

TEST(FirstSession, StarsFollowTheRule) {
  struct Case {
    int hits;
    int continues;
    int stars;
  };
  for (const Case& c :
       {Case{0, 0, 3}, Case{1, 0, 2}, Case{2, 0, 2}, Case{0, 1, 1}, Case{1, 1, 1}, Case{3, 4, 1}})
    EXPECT_EQ(LevelStars::Of(c.hits, c.continues), c.stars)
        << c.hits << " hits, " << c.continues << " continues";
}

// A won level shows its stars on the level-complete panel; the map keeps the best of them.
TEST(FirstSession, AWinShowsItsStarsAndTheMapKeepsTheBest) {
  struct Try {
    const char* how;
    std::function<void(Player&)> play;
    int stars;  // this win's
    int best;   // kept afterwards
  };
  auto hit = [](Player& p) {
    p.ship().goSafe->SetActive(false);
    p.ship().OnHit();
  };
  const Try tries[] = {
      {"a continue",
       [&](Player& p) {
         hit(p);
         p.world().RunForGameTime(PlayerController::kDeathTime + 0.2f);
         p.game.Press("GamePlay/PanelGameOver/Frame/btnMoreLive");
         p.game.Press("GamePlay/PanelGameOver/PanelMoreLive/Frame/btnBuyCoin");
       },
       1, 1},
      {"hearts lost in relaxed play",
       [&](Player& p) {
         p.game.game.store->SetInt("relaxed", 1);
         p.play().health = 3;
         hit(p);
         p.world().RunForGameTime(PlayerController::kDeathTime + 0.2f);
       },
       2, 2},
      {"no hit", [](Player&) {}, 3, 3},
      {"a continue again",
       [&](Player& p) {
         hit(p);
         p.world().RunForGameTime(PlayerController::kDeathTime + 0.2f);
         p.game.Press("GamePlay/PanelGameOver/Frame/btnMoreLive");
         p.game.Press("GamePlay/PanelGameOver/PanelMoreLive/Frame/btnBuyCoin");
       },
       1, 3},
  };
  Player p({{"coin", 5000}});
  for (const Try& t : tries) {
    SCOPED_TRACE(t.how);
    p.PlayLevel(1);
    p.world().RunForGameTime(1.0f);
    t.play(p);
    ASSERT_EQ(LevelRun::Of(p.world()).state, StateGame::PLAY);
    p.play().ChangeState(StateGame::NEXTLEVEL);
    p.world().RunForGameTime(GamePlayManager::kWinWait + GamePlayManager::kWinFlight + 0.5f);
    ASSERT_TRUE(p.Shown("GamePlay/PanelComplete"));
    int lit = 0;
    for (const char* star : {"StarLeft", "StarMiddle", "StarRight"})
      lit +=
          p.game.Get<Engine::UIImage>(std::string("GamePlay/PanelComplete/Frame/") + star)->color.a == 1.0f &&
                  p.game.Get<Engine::UIImage>(std::string("GamePlay/PanelComplete/Frame/") + star)->color.r ==
                      1.0f
              ? 1
              : 0;
    EXPECT_EQ(lit, t.stars);
    EXPECT_EQ(p.game.Stored("stars1"), t.best);
    p.game.Press("GamePlay/PanelComplete/Frame/btnHome");
    p.game.Press("Home/btnStart");
    ASSERT_TRUE(p.Shown("SelectLevel/Map/Content/Level1/Stars"));
    EXPECT_FALSE(p.Shown("SelectLevel/Map/Content/Level2/Stars")) << "not won yet";
    int onMap = 0;
    Engine::GameObject* stars = p.game.Find("SelectLevel/Map/Content/Level1/Stars");
    for (size_t s = 0; s < stars->ChildCount(); ++s)
      onMap += stars->Child(s)->GetComponent<Engine::UIImage>()->color.r == 1.0f ? 1 : 0;
    EXPECT_EQ(onMap, t.best);
    p.game.Press("SelectLevel/btnBack");
    p.game.game.store->SetInt("relaxed", 0);
  }
}

// The second game over in a row on one level offers relaxed play, which one tap switches on;
// a win or another level in between starts the count again.
TEST(FirstSession, RelaxedPlayIsOfferedAfterTheSecondLossInARowOnOneLevel) {
  Player p({{"max", 3}});
  auto lose = [&p] {
    p.world().RunForGameTime(0.5f);
    p.ship().goSafe->SetActive(false);
    p.ship().OnHit();
    p.world().RunForGameTime(PlayerController::kDeathTime + 0.2f);
    EXPECT_TRUE(p.Shown("GamePlay/PanelGameOver"));
    return p.Shown("GamePlay/PanelGameOver/Frame/btnRelaxed");
  };
  auto home = [&p] { p.game.Press("GamePlay/PanelGameOver/Frame/btnHome"); };
  p.PlayLevel(1);
  EXPECT_FALSE(lose()) << "one loss";
  home();
  p.PlayLevel(2);
  EXPECT_FALSE(lose()) << "another level";
  p.game.Press("GamePlay/PanelGameOver/Frame/btnRestart");
  ASSERT_TRUE(lose()) << "the second loss in a row on level 2";
  EXPECT_TRUE(p.Shown("GamePlay/PanelGameOver/Frame/txtRelaxed"));
  EXPECT_EQ(p.game.Stored("relaxed"), 0);
  p.game.Press("GamePlay/PanelGameOver/Frame/btnRelaxed");
  EXPECT_EQ(p.game.Stored("relaxed"), 1);
  EXPECT_FALSE(p.Shown("GamePlay/PanelGameOver/Frame/btnRelaxed"));
  EXPECT_EQ(p.game.Get<Engine::UIText>("GamePlay/PanelGameOver/Frame/txtRelaxed")->Text(),
            PanelGameOver::kRelaxedOn);
  p.game.Press("GamePlay/PanelGameOver/Frame/btnRestart");
  p.world().RunForGameTime(0.5f);
  p.ship().goSafe->SetActive(false);
  p.ship().OnHit();
  p.world().RunForGameTime(PlayerController::kDeathTime + 0.2f);
  EXPECT_FALSE(p.Shown("GamePlay/PanelGameOver")) << "relaxed: a heart, not the game";

  // Off again: a win ends the run of losses.
  p.game.game.store->SetInt("relaxed", 0);
  p.play().ChangeState(StateGame::NEXTLEVEL);
  p.world().RunForGameTime(GamePlayManager::kWinWait + GamePlayManager::kWinFlight + 0.5f);
  ASSERT_TRUE(p.Shown("GamePlay/PanelComplete"));
  p.game.Press("GamePlay/PanelComplete/Frame/btnRestart");
  EXPECT_FALSE(lose()) << "first loss since the win";
  p.game.Press("GamePlay/PanelGameOver/Frame/btnRestart");
  EXPECT_TRUE(lose());
}
