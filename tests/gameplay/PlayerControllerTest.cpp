/*
 * Drives the player's ship through a level with simulated presses, moves and game time, and checks
 * movement, slow motion, shield, hits, weapons and rockets. Each test, and each case in a loop,
 * builds a fresh Level, because run state, time scale and timers carry over from step to step. A
 * level starts with isDie set, so most tests first call Alive, or Unshielded when a hit has to
 * count. Waits are in game time and end slightly before or after the moment under test, so that
 * frame steps can't blur the result.
 */
#include <gtest/gtest.h>

#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "shell/MessageNames.h"
#include "tests/gameplay/PlayerTestSupport.h"

namespace {

using Engine::Vector2;
using playertest::Level;

TEST(PlayerControllerTest, LevelBeginsInSlowMotionWithTheShipGlidingIn) {
  Level level;
  EXPECT_EQ(LevelRun::Of(level.world()).state, StateGame::PLAY);
  EXPECT_FLOAT_EQ(level.world().TimeScale(), PlayerController::kSlowMotion);
  // The ship counts as dead while the level starts, which also holds back its volleys;
  // NoVolleysWhileDead relies on this.
  EXPECT_TRUE(LevelRun::Of(level.world()).isDie);
  level.Alive();
  // The extra 0.1 s covers the frame on which the glide ends, so the ship is at rest at kEntryY.
  level.world().RunForGameTime(PlayerController::kEntryTime + 0.1f);
  EXPECT_NEAR(level.ship()->transform->Position().y, PlayerController::kEntryY, 1e-4);
}

TEST(PlayerControllerTest, AFingerAnywhereMovesTheShipByItsOwnMotion) {
  Level level;
  level.Alive();
  level.world().RunForGameTime(PlayerController::kEntryTime + 0.1f);
  Engine::Vector3 start = level.ship()->transform->Position();
  // The finger lands away from the ship and moves up by 1. The ship has to move by that same (0,
  // 1) and not jump to the finger.
  level.Press({2.0f, -6.0f});
  level.MoveTo({2.0f, -5.0f});
  Engine::Vector3 now = level.ship()->transform->Position();
  EXPECT_NEAR(now.x, start.x, 1e-3);
  EXPECT_NEAR(now.y, start.y + 1.0f, 1e-3);
}

// The shipped rectangle keeps the whole ship (1.1 units wide) inside the field's sides
// (x within 3.6) and between the HUD's strips (inner edges at canvas y 408 and -403).
TEST(PlayerControllerTest, DragIsClampedToItsRectangleAxisByAxis) {
  // One drag: the ship and the finger start at from, the finger goes to to, and the ship should
  // end at expected.
  struct Case {
    Vector2 from, to, expected;
  };
  // In turn: both axes clamped, x clamped while y stays 2, y clamped while x stays 0, and a drag
  // inside the rectangle that is followed exactly. The side limit is the field's 3.6 less half the
  // ship's width: 3.6 - 0.55 = 3.05.
  for (const Case& c : {Case{{0, 0}, {10, 10}, {3.05f, 4.89f}}, Case{{0, 2}, {-10, 2}, {-3.05f, 2}},
                        Case{{0, 0}, {0, -20}, {0, -4.8233f}}, Case{{1, 1}, {2, 3}, {2, 3}}}) {
    Level level;
    level.Alive();
    level.world().RunForGameTime(PlayerController::kEntryTime + 0.1f);
    // With the ship placed under the finger, the finger's motion and the ship's target coincide,
    // so expected can be given as a plain position.
    level.ship()->transform->SetPosition(c.from);
    level.Press(c.from);
    level.MoveTo(c.to);
    Engine::Vector3 p = level.ship()->transform->Position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.to.x << "," << c.to.y;
    EXPECT_FLOAT_EQ(p.z, 0.0f);
  }
}

TEST(PlayerControllerTest, NoDragOutsidePlay) {
  Level level;
  level.Alive();
  level.world().RunForGameTime(PlayerController::kEntryTime + 0.1f);
  Engine::Vector3 start = level.ship()->transform->Position();
  // The state is changed directly, so the drag has to check it by itself; in play this drag would
  // lift the ship by 3.
  LevelRun::Of(level.world()).state = StateGame::PAUSE;
  level.Press({0, -6});
  level.MoveTo({0, -3});
  EXPECT_NEAR(level.ship()->transform->Position().y, start.y, 1e-4);
}

TEST(PlayerControllerTest, HoldingTheShipRunsFullSpeedAndReleasingItSlowsTheGame) {
  Level level;
  // Starting slowed makes the jump to full speed on the press visible.
  level.Alive(PlayerController::kSlowMotion);
  level.manager->rocket = 0;
  // Taken while the entry glide is still due, so a glide that went on after the press would show
  // as a change of y.
  Vector2 ship = level.ship()->transform->Position();
  level.Press(ship);
  EXPECT_FLOAT_EQ(level.world().TimeScale(), 1.0f);
  EXPECT_FALSE(level.btnRocket->gameObject->ActiveSelf());
  EXPECT_FALSE(level.btnPause->gameObject->ActiveSelf());
  // The press cut the entry glide short.
  level.world().RunFrames(10);
  EXPECT_NEAR(level.ship()->transform->Position().y, ship.y, 1e-4);

  level.Release(ship);
  EXPECT_FLOAT_EQ(level.world().TimeScale(), PlayerController::kSlowMotion);
  EXPECT_TRUE(level.btnRocket->gameObject->ActiveSelf());
  EXPECT_FALSE(level.btnRocket->interactable) << "no rockets left";
  EXPECT_TRUE(level.btnPause->gameObject->ActiveSelf());

  // The count is written directly, so a new press and release follow to let the release set the
  // button from it.
  level.manager->rocket = 2;
  level.Press(ship);
  level.Release(ship);
  EXPECT_TRUE(level.btnRocket->interactable);
  // Death hides the rocket button on release but leaves the pause button, so the game can still be
  // paused.
  LevelRun::Of(level.world()).isDie = true;
  level.Press(ship);
  level.Release(ship);
  EXPECT_FALSE(level.btnRocket->gameObject->ActiveSelf()) << "hidden while dead";
  EXPECT_TRUE(level.btnPause->gameObject->ActiveSelf());
}

TEST(PlayerControllerTest, RocketButtonSitsAtItsAnchor) {
  Level level;
  level.Alive(PlayerController::kSlowMotion);
  // A press and release at the ship brings the rocket button up; its place is checked after that.
  level.Press(level.ship()->transform->Position());
  level.Release(level.ship()->transform->Position());
  Engine::Rect r = level.btnRocket->gameObject->GetComponent<Engine::UINode>()->CanvasRect();
  // The button lives in canvas units and the anchor in world units, so the button's centre is
  // converted before the two are compared.
  Vector2 centre = level.input().GetCamera().CanvasToWorld({r.x + r.width / 2, r.y + r.height / 2});
  Vector2 anchor = level.ship()->trRocket->Position();
  EXPECT_NEAR(centre.x, anchor.x, 1e-3);
  EXPECT_NEAR(centre.y, anchor.y, 1e-3);
}

// The time scale tells whether the press took hold of the ship: 1 means a grab, kSlowMotion means
// the press was left to the button.
TEST(PlayerControllerTest, APressNearTheRocketOrPauseButtonIsNoGrab) {
  struct Case {
    const char* button;
    float distance;
    float timeScale;
  };
  // The limit lies between the two distances: 0.4 units from a button is too near to grab, 0.6 is
  // far enough.
  for (const Case& c : {Case{"rocket", 0.4f, PlayerController::kSlowMotion}, Case{"rocket", 0.6f, 1.0f},
                        Case{"pause", 0.4f, PlayerController::kSlowMotion}, Case{"pause", 0.6f, 1.0f}}) {
    Level level;
    level.Alive(PlayerController::kSlowMotion);
    level.world().RunForGameTime(PlayerController::kEntryTime + 0.1f);
    Engine::Rect r = level.btnPause->gameObject->GetComponent<Engine::UINode>()->CanvasRect();
    Vector2 pause = level.input().GetCamera().CanvasToWorld({r.x + r.width / 2, r.y + r.height / 2});
    Vector2 button = std::string(c.button) == "rocket" ? Vector2(level.ship()->trRocket->Position()) : pause;
    Vector2 at = button + Vector2{0.0f, -c.distance};
    // The ship sits exactly under the press, so nothing but the nearness of a button can prevent
    // the grab.
    level.ship()->transform->SetPosition(at);
    level.Press(at);
    EXPECT_FLOAT_EQ(level.world().TimeScale(), c.timeScale) << c.button << " " << c.distance;
  }
}

TEST(PlayerControllerTest, ShieldIgnoresHitsForFiveSecondsAfterSpawn) {
  Level level;
  level.Alive();
  int health = level.manager->health;
  // Well inside the five seconds. The shield shows in two ways that must change together: goSafe
  // is active and the collider is a trigger.
  level.world().RunForGameTime(3.0f);
  EXPECT_TRUE(level.ship()->goSafe->ActiveSelf());
  EXPECT_TRUE(level.ship()->collider->IsTrigger());
  level.ship()->gameObject->SendMessage(Qelto::Message::ShipHit);
  EXPECT_EQ(level.manager->health, health);
  EXPECT_FALSE(LevelRun::Of(level.world()).isDie);

  // 3.0 + 2.1 = 5.1 s since the start, just past the shield's end.
  level.world().RunForGameTime(2.1f);
  EXPECT_FALSE(level.ship()->goSafe->ActiveSelf());
  EXPECT_FALSE(level.ship()->collider->IsTrigger());
}

TEST(PlayerControllerTest, AHitCostsALifeAndEndsInGameOverOneSecondLater) {
  Level level;
  level.Unshielded();
  // An x away from the centre, so that the check of the parked position can tell a kept x from a
  // reset one.
  level.ship()->transform->SetPosition({1.5f, -2.0f});
  // Slowed first, to show that the hit itself restores full speed; the second until game over then
  // runs at scale 1.
  level.world().SetTimeScale(PlayerController::kSlowMotion);
  int health = level.manager->health;
  level.ship()->gameObject->SendMessage(Qelto::Message::ShipHit);
  EXPECT_EQ(level.manager->health, health - 1);
  EXPECT_FLOAT_EQ(level.world().TimeScale(), 1.0f);
  EXPECT_TRUE(LevelRun::Of(level.world()).isDie);
  EXPECT_FALSE(level.ship()->collider->Enabled());
  EXPECT_FALSE(level.ship()->spriteRender->Enabled());
  EXPECT_TRUE(level.ship()->effDie->gameObject->ActiveSelf());
  // A second hit while dying changes nothing.
  level.ship()->gameObject->SendMessage(Qelto::Message::ShipHit);
  EXPECT_EQ(level.manager->health, health - 1);

  // 0.9 s is still inside the dying second and 0.9 + 0.2 = 1.1 s is past it, so the change of
  // state is caught between the two.
  level.world().RunForGameTime(0.9f);
  EXPECT_EQ(LevelRun::Of(level.world()).state, StateGame::PLAY);
  level.world().RunForGameTime(0.2f);
  EXPECT_EQ(LevelRun::Of(level.world()).state, StateGame::GAMEOVER);
  EXPECT_FALSE(level.ship()->gameObject->ActiveSelf());
  Engine::Vector3 parked = level.ship()->transform->Position();
  // Game over keeps the ship's x and sets y back to kSpawnY, ready for a continue.
  EXPECT_FLOAT_EQ(parked.x, 1.5f);
  EXPECT_FLOAT_EQ(parked.y, PlayerController::kSpawnY);

  // Back through OnInit, shielded again.
  level.ship()->OnInit();
  EXPECT_EQ(LevelRun::Of(level.world()).state, StateGame::PLAY);
  EXPECT_TRUE(level.ship()->gameObject->ActiveSelf());
  EXPECT_TRUE(level.ship()->goSafe->ActiveSelf());
  EXPECT_TRUE(level.ship()->collider->Enabled());
}

TEST(PlayerControllerTest, HitsOutsidePlayAreIgnored) {
  Level level;
  level.Unshielded();
  int health = level.manager->health;
  LevelRun::Of(level.world()).state = StateGame::PAUSE;
  // Without a shield and with isDie clear, the paused state is the one thing left to turn the hit
  // away.
  level.ship()->OnHit();
  EXPECT_EQ(level.manager->health, health);
  EXPECT_FALSE(LevelRun::Of(level.world()).isDie);
}

TEST(PlayerControllerTest, RammingAnEnemyHurtsBothUnlessShielded) {
  {
    Level level;
    level.Alive();
    // One second in, the spawn shield is still up.
    level.world().RunForGameTime(1.0f);
    auto* enemy = level.Enemy(level.ship()->transform->Position(), {0.6f, 0.6f}, false);
    int health = level.manager->health;
    level.world().RunFrames(5);
    // Hits are counted by the ram's damage, because the ship's own shots may reach the enemy too.
    EXPECT_EQ(enemy->HitsOf(PlayerController::kRamDamage), 0)
        << "the shielded ship is a trigger: no collision";
    EXPECT_EQ(level.manager->health, health);
  }
  {
    Level level;
    level.Unshielded();
    int health = level.manager->health;
    auto* enemy = level.Enemy(level.ship()->transform->Position(), {0.6f, 0.6f}, false);
    level.world().RunFrames(5);
    // Five frames of overlap give one ram and cost one life, since the hit switches the ship's
    // collider off.
    EXPECT_EQ(enemy->HitsOf(PlayerController::kRamDamage), 1);
    EXPECT_EQ(level.manager->health, health - 1);
  }
}

TEST(PlayerControllerTest, FireTimerRepeatsAtTheWeaponsInterval) {
  struct Case {
    TypeBullet weapon;
    size_t volleys;  // in 0.93 s, the first at once
  };
  // The first volley comes at once, so 10 volleys mean that nine intervals fit into 0.93 s and a
  // tenth does not: roughly 0.093 to 0.103 s each. The laser and Bullet5 fire no volleys; their
  // own objects are switched on instead.
  for (const Case& c :
       {Case{TypeBullet::Bullet1, 10}, Case{TypeBullet::Bullet2, 8}, Case{TypeBullet::Bullet3, 12},
        Case{TypeBullet::Bullet4, 5}, Case{TypeBullet::BulletLaser, 0}, Case{TypeBullet::Bullet5, 0}}) {
    Level level;
    level.Alive();
    // Far below the field, so that no shot leaves it and every volley stays countable.
    level.ship()->transform->SetPosition({0.0f, -40.0f});
    // The entry glide is a tween on the ship and would pull it back towards the field, where shots
    // could leave and drop out of the count.
    level.world().GetSystem<Engine::TweenSystem>()->Kill(*level.ship()->gameObject);
    level.manager->typeBullet = c.weapon;
    level.ship()->SetBullet2();
    level.world().RunForGameTime(0.93f);
    // Bullet4 shots have a container of their own, so both are added up; one active child stands
    // for one volley.
    size_t fired = level.ActiveChildren(*level.built.bulletManager->gameObject) +
                   level.ActiveChildren(*level.built.bulletManager->trnBullet4Manager->gameObject);
    EXPECT_EQ(fired, c.volleys) << static_cast<int>(c.weapon);
    EXPECT_EQ(level.ship()->laser->ActiveSelf(), c.weapon == TypeBullet::BulletLaser);
    EXPECT_EQ(level.ship()->bullet5->gameObject->ActiveSelf(), c.weapon == TypeBullet::Bullet5);
  }
}

TEST(PlayerControllerTest, NoVolleysWhileDead) {
  Level level;
  level.ship()->transform->SetPosition({0.0f, -40.0f});
  level.world().GetSystem<Engine::TweenSystem>()->Kill(*level.ship()->gameObject);
  // Full speed is set by hand here, as calling Alive would end the dead state that the test needs.
  level.world().SetTimeScale(1.0f);
  level.world().RunForGameTime(0.5f);  // isDie is still set by the level's start
  EXPECT_EQ(level.ActiveChildren(*level.built.bulletManager->gameObject), 0u);
}

TEST(PlayerControllerTest, MaximumWeaponLastsFiveSecondsAfterTheLastPowerPickup) {
  Level level;
  level.Alive();
  level.manager->OnBullet(TypeBullet::Power);
  EXPECT_TRUE(level.ship()->isMaxBullet);
  level.world().RunForGameTime(4.0f);
  level.manager->OnBullet(TypeBullet::Power);
  // 4.5 s after the second pickup is 8.5 s after the first, so the mode is still on only if the
  // second pickup restarted its time. Another 0.6 s makes 5.1 s and ends it.
  level.world().RunForGameTime(4.5f);
  EXPECT_TRUE(level.ship()->isMaxBullet);
  level.world().RunForGameTime(0.6f);
  EXPECT_FALSE(level.ship()->isMaxBullet);
}

// The shop's MAX POWER line buys a longer maximum-weapon mode: 5 s times the shipped valueMax
// at the stored "maxpower" level.
TEST(PlayerControllerTest, TheMaxPowerUpgradeMakesMaximumWeaponLastLonger) {
  struct Case {
    int maxpower;
    float lasts;
  };
  // The factors are 1, 1.5 and 2 at levels 0, 5 and 10: 5 * 1.5 = 7.5 s and 5 * 2 = 10 s.
  for (Case c : {Case{0, 5.0f}, Case{5, 7.5f}, Case{10, 10.0f}}) {
    Level level;
    // The expected times rest on the shipped valueMax, so that configuration is loaded, and the
    // level stored, before the pickup starts the mode.
    GameManager::Instance(level.world()).config = GameConfig::Load();
    Engine::Services::Of(level.world()).Store().SetInt("maxpower", c.maxpower);
    level.Alive();
    level.manager->OnBullet(TypeBullet::Power);
    level.world().RunForGameTime(c.lasts - 0.2f);
    EXPECT_TRUE(level.ship()->isMaxBullet) << c.maxpower;
    // From 0.2 s before the end to 0.2 s after it.
    level.world().RunForGameTime(0.4f);
    EXPECT_FALSE(level.ship()->isMaxBullet) << c.maxpower;
  }
}

// A weapon bonus in maximum-weapon mode arms the new weapon at once: the ship is never left
// with a fire timer and no pattern, nor without its beam or orbs.
TEST(PlayerControllerTest, AWeaponChangeInMaximumModeArmsTheNewWeapon) {
  // What should be active after the bonus. In each case one of the three is true: the beam, the
  // orb or the fire timer.
  struct Case {
    TypeBullet bonus;
    bool laser, orb, timer;
  };
  for (Case c :
       {Case{TypeBullet::BulletLaser, true, false, false}, Case{TypeBullet::Bullet5, false, true, false},
        Case{TypeBullet::Bullet4, false, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.bonus));
    Level level;
    level.Alive();
    level.manager->OnBullet(TypeBullet::Power);
    // The order matters: the weapon has to change while the maximum mode is already running.
    level.manager->OnBullet(c.bonus);
    EXPECT_TRUE(level.ship()->isMaxBullet);
    EXPECT_EQ(level.manager->typeBullet, c.bonus);
    EXPECT_EQ(level.ship()->laser->ActiveSelf(), c.laser);
    EXPECT_EQ(level.ship()->bullet5->gameObject->ActiveSelf(), c.orb);
    EXPECT_EQ(level.ship()->IsInvoking("FireBullet"), c.timer);
    // The mode's 5 s started over with the bonus; after them the weapon is still armed.
    level.world().RunForGameTime(PlayerController::kMaxBulletTime - 0.5f);
    EXPECT_TRUE(level.ship()->isMaxBullet);
    // This passes the end of the mode by 0.5 s. Leaving the mode must neither drop the new weapon
    // nor start a second one beside it.
    level.world().RunForGameTime(1.0f);
    EXPECT_FALSE(level.ship()->isMaxBullet);
    EXPECT_EQ(level.ship()->laser->ActiveSelf(), c.laser);
    EXPECT_EQ(level.ship()->bullet5->gameObject->ActiveSelf(), c.orb);
    EXPECT_EQ(level.ship()->IsInvoking("FireBullet"), c.timer);
  }
}

TEST(PlayerControllerTest, RocketButtonSpendsARocketAndLaunchesIt) {
  Level level;
  level.Unshielded();
  level.manager->rocket = 1;
  level.ship()->ClickRocket();
  EXPECT_EQ(level.manager->rocket, 0);
  EXPECT_NE(level.playField->Find(PlayerScene::kRocket), nullptr);
  // With no rockets left the click must do nothing; the count stays at 0 and does not fall to -1.
  level.ship()->ClickRocket();
  EXPECT_EQ(level.manager->rocket, 0);
}

}  // namespace
