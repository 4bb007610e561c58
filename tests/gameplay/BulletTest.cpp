/*
 * Launches single pooled shots by hand and checks their flight, limits, contacts, damage and look,
 * then fires whole volleys and clears them with an event. A shot is gathered from the bullet
 * manager, started with Init and moved by running the world. Init takes damage, speed, an offset
 * from the muzzle and an angle, so anything that affects the launch, such as the weapon type or
 * stored power, is set before it.
 */
#include <gtest/gtest.h>

#include "gameplay/Bullet.h"
#include "gameplay/Bullet4.h"
#include "gameplay/BulletManager.h"
#include "gameplay/WeaponPower.h"
#include "shell/EventDispatcher.h"
#include "tests/gameplay/PlayerTestSupport.h"

namespace {

using playertest::Level;

// A level whose ship holds its fire, so that only the shots a test launches fly.
struct Quiet : Level {
  Quiet() {
    Alive();
    // The name is a plain string the compiler can't check, so it has to change together with the
    // invocation it cancels.
    ship()->CancelInvoke("FireBullet");
  }
  Bullet* Shot() { return built.bulletManager->GatherBullets(1).front(); }
  Bullet4* Shot4() { return built.bulletManager->GatherBullets4(1).front(); }
};

TEST(BulletTest, AnAngledShotFliesAtItsAngleFromVertical) {
  Quiet level;
  Bullet* shot = level.Shot();
  shot->Init(1.0f, 6.0f, {}, 15.0f);
  Engine::Vector3 start = shot->transform->Position();
  level.world().RunForGameTime(0.5f);
  Engine::Vector3 d = shot->transform->Position() - start;
  EXPECT_LT(d.x, 0.0f) << "positive angles turn left";
  // The swapped arguments measure from the vertical, and the minus sign makes a left turn
  // positive. At speed 6, half a second covers 3 units; the 0.12 tolerance is a little over one
  // frame of flight.
  EXPECT_NEAR(std::atan2(-d.x, d.y) * Engine::kRadToDeg, 15.0f, 0.01f);
  EXPECT_NEAR(d.Magnitude(), 3.0f, 0.12f);
}

TEST(BulletTest, AShotPastTheTopOrASideIsHiddenAndOneAtTheEdgeFliesOn) {
  struct Case {
    Engine::Vector2 at;
    bool flies;
  };
  // The limits are inclusive: a shot at y = 8 or x = 4 stays active, and one 0.01 beyond is
  // hidden.
  for (const Case& c : {Case{{0.0f, 8.0f}, true}, Case{{0.0f, 8.01f}, false}, Case{{4.0f, 0.0f}, true},
                        Case{{-4.0f, 0.0f}, true}, Case{{4.01f, 0.0f}, false}, Case{{-4.01f, 0.0f}, false}}) {
    Quiet level;
    Bullet* shot = level.Shot();
    Engine::Vector3 muzzle = level.ship()->MuzzlePosition();
    // Init adds the offset to the muzzle position, so subtracting the muzzle puts the shot exactly
    // at the case's point. Speed 0 holds it there for the frame.
    shot->Init(1.0f, 0.0f, Engine::Vector3{c.at.x, c.at.y, 0.0f} - muzzle, 0.0f);
    level.world().Frame();
    EXPECT_EQ(shot->gameObject->ActiveSelf(), c.flies) << c.at.x << ", " << c.at.y;
    if (!c.flies) {
      EXPECT_EQ(shot->gameObject->SiblingIndex(), 0) << "back to the front of its pool";
    }
  }
}

TEST(BulletTest, ContactsByTag) {
  struct Case {
    const char* tag;
    bool hidden;
    int hits;
  };
  for (const Case& c : {Case{"Enemy", true, 1}, Case{"BulletManager", true, 0}, Case{"Item", false, 0},
                        Case{"Player", false, 0}}) {
    Quiet level;
    Bullet* shot = level.Shot();
    auto* enemy = level.Enemy({0.0f, 2.0f});
    // The tag goes on the enemy's first child while hits are counted on the enemy itself, so a hit
    // has to travel from the child to its owner.
    enemy->gameObject->Child(0)->tag = c.tag;
    Engine::Vector3 muzzle = level.ship()->MuzzlePosition();
    shot->Init(2.0f, 0.0f, Engine::Vector3{0.0f, 2.0f, 0.0f} - muzzle, 0.0f);
    level.world().RunFrames(3);
    EXPECT_EQ(!shot->gameObject->ActiveSelf(), c.hidden) << c.tag;
    EXPECT_EQ(enemy->hits, c.hits) << c.tag;
    if (c.hits) {
      EXPECT_FLOAT_EQ(enemy->last, 2.0f);
      EXPECT_EQ(shot->gameObject->SiblingIndex(), 0) << "back to the front of its pool";
    }
  }
}

TEST(BulletTest, DamageTakesTheWeaponPowerUpgrade) {
  struct Case {
    int power;
    float damage;
  };
  // The stored power is an index into valuePower, held within its ends: 2 gives 2 * 1.5 = 3, 99
  // falls back to the last entry and also gives 3, and -4 uses the first and gives 2.
  for (const Case& c : {Case{2, 3.0f}, Case{0, 2.0f}, Case{99, 3.0f}, Case{-4, 2.0f}}) {
    Quiet level;
    GameManager::Instance(level.world()).config.dataGame.valuePower = {1.0f, 1.2f, 1.5f};
    Engine::Services::Of(level.world()).Store().SetInt("power", c.power);
    Bullet* shot = level.Shot();
    shot->Init(2.0f, 8.0f, {}, 0.0f);
    EXPECT_FLOAT_EQ(shot->damage, c.damage) << "power " << c.power;
  }
}

TEST(BulletTest, ShotsTakeTheLookOfTheWeaponThatFiredThem) {
  Quiet level;
  level.manager->typeBullet = TypeBullet::Bullet3;
  Bullet* shot = level.Shot();
  shot->Init(1.0f, 8.0f, {}, 0.0f);
  EXPECT_EQ(shot->idBullet, TypeBullet::Bullet3);
  EXPECT_EQ(shot->gameObject->GetComponent<Engine::SpriteRenderer>()->sprite, "shot_bullet3");
}

TEST(BulletTest, Bullet4FliesAtHalfItsLaunchSpeedAtNormalScale) {
  Quiet level;
  Bullet4* shot = level.Shot4();
  // A reused shot may still carry another scale, so Init has to set it back to 1.
  shot->transform->localScale = {3.0f, 3.0f, 1.0f};
  shot->Init(1.0f, 30.0f, {}, 0.0f);
  EXPECT_FLOAT_EQ(shot->transform->localScale.x, 1.0f);
  float y0 = shot->transform->Position().y;
  level.world().RunFrames(30);  // half a second at full speed
  // Half of 30 is 15 units a second, which gives 7.5 in half a second; 0.3 allows for about one
  // frame of 0.25.
  EXPECT_NEAR(shot->transform->Position().y - y0, 7.5f, 0.3f);
}

TEST(BulletTest, DisableEventHidesEveryFlyingShot) {
  Quiet level;
  level.manager->bullet = 12;
  level.built.bulletManager->AddBullet();
  level.manager->typeBullet = TypeBullet::Bullet4;
  level.built.bulletManager->AddBullet();
  Engine::GameObject& pool = *level.built.bulletManager->gameObject;
  Engine::GameObject& pool4 = *level.built.bulletManager->trnBullet4Manager->gameObject;
  // Both pools must hold flying shots first, or the zero counts after the event would prove
  // nothing.
  ASSERT_GT(level.ActiveChildren(pool), 0u);
  ASSERT_GT(level.ActiveChildren(pool4), 0u);
  Qelto::EventDispatcher::Instance(level.world()).PostEvent(Qelto::EventID::Disable);
  EXPECT_EQ(level.ActiveChildren(pool), 0u);
  EXPECT_EQ(level.ActiveChildren(pool4), 0u);
}

}  // namespace
