// The bullets each pattern kind launches: directions, counts, progression over shots.
#include <cmath>

#include "ShotTestKit.h"

namespace Engine {
namespace {

using ShotTestKit::ExpectAngles;

// Most checks here read the bullets right after Fire, before a frame runs, so the angles are still
// those of the launch.
class ShotPatternTest : public ShotTestKit::ShotWorld {};

TEST_F(ShotPatternTest, AngleZeroIsStraightDownAndAnglesTurnCounterClockwise) {
  struct Case {
    float angle;
    Vector2 direction;
  };
  // The cases fix the convention direction = (sin angle, -cos angle): 90 gives (1, 0), to the
  // right, and 180 gives (0, 1), up.
  for (Case c : {Case{0, {0, -1}}, Case{90, {1, 0}}, Case{-90, {-1, 0}}, Case{180, {0, 1}}}) {
    controller->SetCentreAngle(0);
    Fire({.count = 1, .centreAngle = c.angle});
    auto flying = Flying();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NEAR(flying[0]->Direction().x, c.direction.x, 1e-5f) << c.angle;
    EXPECT_NEAR(flying[0]->Direction().y, c.direction.y, 1e-5f) << c.angle;
    pool->ClearAll();
  }
}

TEST_F(ShotPatternTest, NWayFansCountBulletsOverTheSpreadAroundTheCentre) {
  struct Case {
    int count;
    float spread;
    float centre;
    std::vector<float> angles;
  };
  // Neighbours are spread / (count - 1) apart, starting half the spread below the centre: 5 over
  // 90 around 180 gives steps of 22.5 from 135 to 225. A single bullet has no gap to divide and
  // takes the centre. Spread 0 still launches all four, on one line.
  const Case cases[] = {
      {1, 40, 0, {0}},
      {2, 20, 90, {80, 100}},
      {3, 60, 0, {-30, 0, 30}},
      {5, 90, 180, {135, 157.5f, 180, 202.5f, 225}},
      {4, 0, -45, {-45, -45, -45, -45}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(controller->Configure(Pattern({.count = c.count, .spread = c.spread})));
    // Set after Configure, so that the controller's angle, not the pattern's own, aims the fan.
    controller->SetCentreAngle(c.centre);
    controller->StartShot();
    // Failures inside ExpectAngles point into the helper; the trace adds which case was running.
    SCOPED_TRACE(testing::Message() << c.count << " over " << c.spread << " at " << c.centre);
    ExpectAngles(FlyingAngles(), c.angles);
    pool->ClearAll();
  }
}

TEST_F(ShotPatternTest, BulletsStartAtTheShooterAndFlyAtTheirSpeed) {
  shooter->transform.localPosition = {1.0f, 2.0f};
  Fire({.speed = 3.0f, .count = 1, .centreAngle = 90});
  ShotBullet* bullet = Flying().at(0);
  EXPECT_EQ(Vector2(bullet->transform->Position()), Vector2(1.0f, 2.0f));
  RunUntil(0.5);
  // The first frame after the launch moves it too; allow the frames' rounding only.
  EXPECT_NEAR(bullet->transform->Position().x, 1.0f + 3.0f * 0.5f, 0.06f);
  EXPECT_NEAR(bullet->transform->Position().y, 2.0f, 1e-4f);
}

TEST_F(ShotPatternTest, RingPlacesCountBulletsEvenlyAndTurnsEachRing) {
  Fire({.kind = ShotKind::Ring, .count = 12, .angleStep = 10, .interval = 0.5f, .repeat = 2});
  std::vector<float> first;
  // 360 / 12 puts the bullets 30 degrees apart, starting at the centre angle.
  for (int i = 0; i < 12; ++i) first.push_back(30.0f * i);
  ExpectAngles(FlyingAngles(), first);

  RunUntil(0.6);
  std::vector<float> both = first;
  // The second ring leaves at 0.5 s, turned by the angle step of 10. Its bullets come after the
  // first ring's because the pool puts taken bullets last.
  for (int i = 0; i < 12; ++i) both.push_back(10.0f + 30.0f * i);
  ExpectAngles(FlyingAngles(), both);
}

TEST_F(ShotPatternTest, SpiralArmsAdvanceByTheAngleStepEveryShot) {
  Fire({.kind = ShotKind::Spiral,
        .count = 2,
        .centreAngle = 5,
        .angleStep = 15,
        .interval = 0.1f,
        .repeat = 4});
  // The four shots leave at 0, 0.1, 0.2 and 0.3 s. Shot k puts its two arms at 5 + 15k and half a
  // turn further, so the last pair is 50 and 230.
  RunUntil(0.35);
  ExpectAngles(FlyingAngles(), {5, 185, 20, 200, 35, 215, 50, 230});
  EXPECT_FALSE(controller->IsShooting());
}

TEST_F(ShotPatternTest, AimedShotsFollowAMovingTarget) {
  GameObject* target = world.CreateObject("Ship");
  target->transform.localPosition = {3.0f, 0.0f};  // from (0, 3): down and to the right, 45 degrees
  controller->SetTarget(target);
  Fire({.kind = ShotKind::Aimed, .count = 3, .spread = 20, .interval = 0.5f, .repeat = 0});
  ExpectAngles(FlyingAngles(), {35, 45, 55});

  target->transform.localPosition = {-4.0f, 3.0f};  // level with the shooter, to the left
  // Clears only the bullets; the controller keeps shooting, and its second volley at 0.5 s is then
  // the only one in flight.
  pool->ClearAll();
  RunUntil(0.55);
  // The target is now at (-4, 0) from the shooter, which is -90, and the fan adds 10 degrees to
  // each side.
  ExpectAngles(FlyingAngles(), {-100, -90, -80});
  Vector2 middle = Flying().at(1)->Direction();
  EXPECT_NEAR(middle.x, -1.0f, 1e-5f);
  EXPECT_NEAR(middle.y, 0.0f, 1e-5f);
}

TEST_F(ShotPatternTest, AimedShotsWithoutATargetUseTheCentreAngle) {
  GameObject* target = world.CreateObject("Ship");
  target->SetActive(false);
  controller->SetTarget(target);
  Fire({.kind = ShotKind::Aimed, .count = 1});
  ExpectAngles(FlyingAngles(), {0});

  // The controller must not hold on to a destroyed object: once a frame has passed, its target
  // reads as null.
  world.Destroy(target);
  world.Frame();
  EXPECT_EQ(controller->Target(), nullptr);
}

TEST_F(ShotPatternTest, RandomSpreadStaysInItsRangesAndReplaysFromTheSeed) {
  ShotDef scatter{.kind = ShotKind::RandomSpread,
                  .speedRange = {2.0f, 4.0f},
                  .count = 40,
                  .spread = 60,
                  .centreAngle = 10};
  auto volley = [&](uint64_t seed) {
    pool->ClearAll();
    // Seeding right before Fire makes each volley start from the same generator state, whatever
    // was drawn earlier.
    world.Rng().Seed(seed);
    Fire(scatter);
    std::vector<BulletFlight> flights;
    // The flights are kept by value because the next volley clears these bullets and reuses them.
    for (ShotBullet* b : Flying()) flights.push_back(b->Flight());
    return flights;
  };
  auto first = volley(7);
  ASSERT_EQ(first.size(), 40u);
  float lowest = 1e9f, highest = -1e9f;
  // A spread of 60 around 10 allows angles from -20 to 40.
  for (const BulletFlight& f : first) {
    EXPECT_GE(f.angle, -20.0f);
    EXPECT_LE(f.angle, 40.0f);
    EXPECT_GE(f.speed, 2.0f);
    EXPECT_LE(f.speed, 4.0f);
    lowest = std::min(lowest, f.angle);
    highest = std::max(highest, f.angle);
  }
  EXPECT_GT(highest - lowest, 30.0f);  // really spread, not one direction

  auto again = volley(7);
  for (size_t i = 0; i < first.size(); ++i) {
    // Exact equality is meant: the same seed has to give the same draws, not merely close ones.
    EXPECT_EQ(again[i].angle, first[i].angle);
    EXPECT_EQ(again[i].speed, first[i].speed);
  }
}

TEST_F(ShotPatternTest, BulletsAccelerateWithinTheirLimitsAndCurve) {
  Fire({.speed = 1.0f, .acceleration = 2.0f, .maxSpeed = 2.0f, .angularVelocity = 90.0f, .count = 1});
  ShotBullet* bullet = Flying().at(0);
  RunUntil(0.25);
  // 1 + 2 * 0.25 = 1.5, still under the limit, while the angle has turned by 90 * 0.25 = 22.5.
  EXPECT_NEAR(bullet->Flight().speed, 1.5f, 0.05f);
  EXPECT_NEAR(bullet->Flight().angle, 22.5f, 1.6f);
  RunUntil(1.0);
  // Without the limit the speed would be 3 by now. It reached 2 after 0.5 s and is held there, so
  // no allowance for frame length is needed.
  EXPECT_FLOAT_EQ(bullet->Flight().speed, 2.0f);
  EXPECT_NEAR(bullet->Flight().angle, 90.0f, 1.6f);
  // The bullet is turned with its flight so that its sprite's down axis leads.
  EXPECT_NEAR(bullet->transform->Rotation(), bullet->Flight().angle, 1e-3f);
}

}  // namespace
}  // namespace Engine
