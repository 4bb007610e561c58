// The bullet pool: reuse, retiring outside the field, clean-up, contacts of pooled bullets.
#include "ShotTestKit.h"

namespace Engine {
namespace {

using ShotTestKit::kBullet;

// The fixture builds a new world for each test, so the pool starts empty and sizes can be checked
// as absolute numbers.
class BulletPoolTest : public ShotTestKit::ShotWorld {};

TEST_F(BulletPoolTest, TakenBulletsGoLastAndReturnedOnesFirst) {
  ShotBullet* a = pool->Take(kBullet, {0, 0}, {});
  ShotBullet* b = pool->Take(kBullet, {0, 0}, {});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->gameObject->name, kBullet);
  EXPECT_EQ(b->gameObject->SiblingIndex(), 1);

  // Sibling order doubles as the free list: a returned bullet moves to the front, where the next
  // Take finds it, and taking it moves it behind the ones in flight.
  BulletPool::Return(*b->gameObject);
  EXPECT_FALSE(b->gameObject->ActiveSelf());
  EXPECT_EQ(b->gameObject->SiblingIndex(), 0);

  ShotBullet* again = pool->Take(kBullet, {1, 2}, {.angle = 90});
  EXPECT_EQ(again, b);
  EXPECT_TRUE(b->gameObject->ActiveSelf());
  EXPECT_EQ(b->gameObject->SiblingIndex(), 1);
  EXPECT_EQ(Vector2(b->transform->Position()), Vector2(1, 2));
  EXPECT_EQ(pool->Size(), 2u);
}

TEST_F(BulletPoolTest, ALongFightReusesBulletsInsteadOfGrowing) {
  shooter->transform.localPosition = {0, 0};
  // At 5 units/s a bullet needs 2 s to cover 10 units, so about 8 rings of 8 are in flight at
  // once, some 64 bullets. The bound of 96 leaves room for four more rings.
  Fire({.kind = ShotKind::Ring, .speed = 5.0f, .count = 8, .angleStep = 7, .interval = 0.25f, .repeat = 0});
  RunUntil(5.0);  // bullets leave the field after 2 s: the pool has warmed up
  size_t warm = pool->Size();
  EXPECT_GT(warm, 0u);
  EXPECT_LT(warm, 8u * 12u);
  // Another 60 s fires about 240 more rings, so even a rare failure to reuse would show as growth.
  RunUntil(65.0);
  EXPECT_EQ(pool->Size(), warm);
  EXPECT_GT(pool->ActiveCount(), 0u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(BulletPoolTest, BulletsRetireOnlyOutsideTheTenUnitCircle) {
  struct Case {
    Vector2 at;
    bool retired;
  };
  // (6, 8) lies exactly 10 from the origin and stays; (6, 8.1) has a squared length of 101.61,
  // over 100, and goes. The limit itself still belongs to the field.
  for (Case c : {Case{{6.0f, 8.0f}, false}, Case{{6.0f, 8.1f}, true}, Case{{-9.9f, 0}, false},
                 Case{{0, -10.2f}, true}}) {
    ShotBullet* bullet = pool->Take(kBullet, c.at, {.speed = 0.0f});
    world.Frame();
    EXPECT_EQ(!bullet->gameObject->ActiveSelf(), c.retired) << c.at.x << ", " << c.at.y;
    if (c.retired) {
      EXPECT_EQ(bullet->gameObject->SiblingIndex(), 0);
    }
    pool->ClearAll();
  }
}

TEST_F(BulletPoolTest, AFlyingBulletRetiresWhenItCrossesTheCircle) {
  // Angle 180 is straight up, so the bullet reaches y = 10 after 0.5 s; the checks at 0.4 s and
  // 0.6 s bracket that moment.
  ShotBullet* bullet = pool->Take(kBullet, {0, 9.5f}, {.angle = 180, .speed = 1.0f});
  RunUntil(0.4);
  EXPECT_TRUE(bullet->gameObject->ActiveSelf());
  RunUntil(0.6);
  EXPECT_FALSE(bullet->gameObject->ActiveSelf());
}

TEST_F(BulletPoolTest, ClearAllSwitchesEveryBulletOffAndTheyAreReused) {
  Fire({.kind = ShotKind::Ring, .speed = 0.5f, .count = 10, .interval = 0.2f, .repeat = 3});
  // Rings leave at 0, 0.2 and 0.4 s, and at this speed none gets near the edge, so all 30 bullets
  // are still active.
  RunUntil(0.5);
  ASSERT_EQ(pool->ActiveCount(), 30u);
  pool->ClearAll();
  EXPECT_EQ(pool->ActiveCount(), 0u);
  EXPECT_EQ(pool->Size(), 30u);

  controller->StartShot();
  RunUntil(1.0);
  EXPECT_EQ(pool->ActiveCount(), 30u);
  EXPECT_EQ(pool->Size(), 30u);
}

TEST_F(BulletPoolTest, BulletsSwitchedOffByOthersAreFoundWhereverTheyAre) {
  std::vector<ShotBullet*> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(pool->Take(kBullet, {0, 0}, {}));
  // Unlike Return, this leaves the bullet between two active ones, so Take has to look past the
  // front of the list before it builds a new bullet.
  taken[1]->gameObject->SetActive(false);  // a bullet's own behaviour hid it in place
  EXPECT_EQ(pool->Take(kBullet, {0, 0}, {}), taken[1]);
  EXPECT_EQ(pool->Size(), 3u);
}

// Remembers the trigger contacts of the ship.
class ContactLog : public Component {
 public:
  int hits = 0;

 protected:
  void OnTriggerEnter(Collider&) override { ++hits; }
};

TEST_F(BulletPoolTest, PooledBulletsTouchTheShip) {
  GameObject* ship = world.CreateObject("Ship");
  ship->transform.localPosition = {0.0f, 1.0f};
  ship->AddComponent<Collider>(ColliderDef{.size = {0.5f, 0.5f}});
  auto* log = ship->AddComponent<ContactLog>();
  Fire({.speed = 4.0f, .count = 1});  // from (0, 3) straight down through the ship
  // The bullet covers the 2 units to the ship's centre in 0.5 s and is past it by 1 s, so one pass
  // must count as a single enter.
  RunUntil(1.0);
  EXPECT_EQ(log->hits, 1);

  // A reused bullet touches again.
  pool->ClearAll();
  controller->StartShot();
  RunUntil(2.0);
  EXPECT_EQ(log->hits, 2);
  EXPECT_EQ(pool->Size(), 1u);
}

TEST_F(BulletPoolTest, AnUnknownTemplateLogsAndStopsTheShot) {
  // Configure accepts the name because the template is needed only when a bullet is taken. Fire
  // would replace the name with the test bullet's. With repeat 0 the shot would go on until
  // stopped, so only the failure can have ended it.
  ASSERT_TRUE(controller->Configure(
      ShotDef{.name = "typo", .bullet = "NoSuchBullet", .interval = 0.1f, .repeat = 0}));
  controller->StartShot();
  EXPECT_FALSE(controller->IsShooting());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("NoSuchBullet"), std::string::npos);
  EXPECT_EQ(pool->Size(), 0u);
}

}  // namespace
}  // namespace Engine
