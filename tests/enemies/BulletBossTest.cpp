// Boss pattern bullets: they hit the ship on every touch, retire outside the 10-unit circle,
// and vanish when the rocket's clearing event is posted.
#include <gtest/gtest.h>

#include "enemies/BulletBoss.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/shots/Shots.h"
#include "scene/BossTemplates.h"
#include "shell/EventDispatcher.h"
#include "shell/MessageNames.h"

namespace {

// Counts the ship's "OnHit" messages.
class HitCounter : public Engine::Component {
 public:
  HitCounter() {
    Handle(Qelto::Message::ShipHit, [this] { ++hits; });
  }
  int hits = 0;
};

class BulletBossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetQuiet(true);
    ASSERT_TRUE(RegisterBossTemplates(world));
    // Built after the templates are registered, since the pool hands out bullets by template name.
    pool = BuildBossBulletPool(world, nullptr);
  }

  // Also points counter at the new ship's HitCounter, so hits must be read after this call and
  // belong to the latest ship.
  Engine::GameObject* Ship(Engine::Vector3 at) {
    Engine::GameObject* ship = world.CreateObject("Ship");
    ship->tag = "Player";
    ship->transform.SetPosition(at);
    ship->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = {0.6f, 0.6f}});
    counter = ship->AddComponent<HitCounter>();
    return ship;
  }

  // A still bullet of the pool at `at`.
  Engine::GameObject* Bullet(Engine::Vector3 at, std::string_view name = "BulletBoss") {
    // Zero speed keeps the bullet where it is put, so a test decides by its own moves when things
    // touch. Gives null when the pool hands out nothing.
    Engine::ShotBullet* shot = pool->Take(name, {at.x, at.y}, {.speed = 0.0f});
    return shot ? shot->gameObject : nullptr;
  }

  Engine::Runtime runtime;
  Engine::World& world = runtime.GetWorld();
  Engine::BulletPool* pool = nullptr;
  HitCounter* counter = nullptr;
};

// Lasting contact counts once. Moving the ship 2 units away, well clear of its 0.6 box, ends the
// touch, and coming back begins a second one, which makes 2.
TEST_F(BulletBossTest, EveryTouchOfTheShipIsAHitAndTheBulletFliesOn) {
  Engine::GameObject* ship = Ship({0, -3, 0});
  Engine::GameObject* bullet = Bullet({0, -3, 0});
  world.RunForGameTime(0.1f);
  EXPECT_EQ(counter->hits, 1);
  EXPECT_TRUE(bullet->ActiveSelf());
  ship->transform.SetPosition({2, -3, 0});
  world.RunForGameTime(0.1f);
  ship->transform.SetPosition({0, -3, 0});
  world.RunForGameTime(0.1f);
  EXPECT_EQ(counter->hits, 2);
}

TEST_F(BulletBossTest, OtherCollidersAreNotHit) {
  Engine::GameObject* ship = Ship({0, -3, 0});
  // Same place and same collider as a ship that would be hit; only the tag differs, so the tag
  // decides.
  ship->tag = "Enemy";
  Bullet({0, -3, 0});
  world.RunForGameTime(0.1f);
  EXPECT_EQ(counter->hits, 0);
}

// The bullet alone, without the pool's mover, so that only its own retire check acts.
TEST_F(BulletBossTest, RetiresJustOutsideTheTenUnitCircle) {
  struct Case {
    Engine::Vector3 at;
    bool stays;
  };
  // The edge itself still counts as inside: (6, 8) lies exactly 10 from the centre and stays,
  // while (6, 8.1) lies about 10.08 away and goes.
  for (const Case& c : {Case{{6, 8, 0}, true}, Case{{6, 8.1f, 0}, false}, Case{{-10.1f, 0, 0}, false},
                        Case{{0, -9.9f, 0}, true}}) {
    Engine::GameObject* bullet = world.Instantiate("BulletBoss");
    bullet->transform.SetPosition(c.at);
    world.RunFrames(3);
    EXPECT_EQ(bullet->ActiveSelf(), c.stays) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(BulletBossTest, ShowingItAgainRestartsTheRetireCheck) {
  Engine::GameObject* bullet = Bullet({0, 0, 0});
  // Moved by hand beyond the circle, as the bullet has no speed of its own.
  bullet->transform.SetPosition({0, 11, 0});
  world.RunFrames(2);
  ASSERT_FALSE(bullet->ActiveSelf());
  Engine::GameObject* again = Bullet({0, 0, 0});
  // The same object must come back, otherwise the checks below would pass on a new bullet and say
  // nothing about a restart.
  EXPECT_EQ(again, bullet) << "the pool reuses it";
  world.RunFrames(2);
  EXPECT_TRUE(again->ActiveSelf());
  again->transform.SetPosition({0, -11, 0});
  world.RunFrames(2);
  EXPECT_FALSE(again->ActiveSelf());
}

TEST_F(BulletBossTest, TheRocketsClearingEventRemovesEveryBulletInFlight) {
  Bullet({0, 0, 0});
  Bullet({1, 0, 0}, "BulletBossNeedle");
  Bullet({2, 0, 0}, "BulletBossStar");
  world.Frame();
  ASSERT_EQ(pool->ActiveCount(), 3u);
  Qelto::EventDispatcher::Instance(world).PostEvent(Qelto::EventID::BulletEnemy);
  // No frame runs between the post and this count, so the bullets must be gone by the time
  // PostEvent returns.
  EXPECT_EQ(pool->ActiveCount(), 0u);
  // Returned to the front of the pool, where the next shot finds them.
  EXPECT_NE(Bullet({0, 0, 0}), nullptr);
  // The size is still 3 after a fourth take, so a returned bullet was used again instead of a new
  // one being made.
  EXPECT_EQ(pool->Size(), 3u);
}

TEST_F(BulletBossTest, TheEnemyOnlyDisableEventLeavesThemFlying) {
  Bullet({0, 0, 0});
  world.Frame();
  Qelto::EventDispatcher::Instance(world).PostEvent(Qelto::EventID::Disable);
  // Disable hides the homing missiles, but pattern bullets answer only to the BulletEnemy event of
  // the test above.
  EXPECT_EQ(pool->ActiveCount(), 1u);
}

}  // namespace
