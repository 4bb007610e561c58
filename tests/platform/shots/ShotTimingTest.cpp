// When controllers fire: sequences with waits, game time, stopping.
#include "ShotTestKit.h"

namespace Engine {
namespace {

class ShotTimingTest : public ShotTestKit::ShotWorld {
 protected:
  // 3 rings of 4 bullets 0.3 s apart, a 1 s wait, a one-armed spiral for 0.5 s (5 shots 0.1 s
  // apart), twice. A round is 17 bullets and lasts 0.6 + 1 + 0.5 = 2.1 s.
  static ShotDef RingsWaitSpiral() {
    ShotDef ring =
        Pattern({.kind = ShotKind::Ring, .speed = 0.1f, .count = 4, .interval = 0.3f, .repeat = 3});
    ShotDef spiral = Pattern(
        {.kind = ShotKind::Spiral, .speed = 0.1f, .angleStep = 20, .interval = 0.1f, .duration = 0.5f});
    return Pattern({.kind = ShotKind::Sequence,
                    .repeat = 2,
                    .steps = {ring, {.kind = ShotKind::Wait, .duration = 1.0f}, spiral}});
  }
};

TEST_F(ShotTimingTest, SequenceFiresItsStepsWithTheirWaitsOnGameTime) {
  Fire(RingsWaitSpiral());
  struct Check {
    double at;
    size_t bullets;
  };
  const Check checks[] = {
      {0.0, 4},   {0.25, 4},  {0.35, 8},  {0.65, 12}, {1.55, 12},  // rings, then the wait
      {1.65, 13}, {1.95, 16}, {2.05, 17},                          // spiral shots at 1.6 ... 2.0
      {2.15, 21}, {2.45, 25}, {2.75, 29}, {3.75, 30}, {4.15, 34},  // the second round
      {6.0, 34},
  };
  for (const Check& c : checks) {
    RunUntil(c.at);
    EXPECT_EQ(pool->ActiveCount(), c.bullets) << "at " << c.at << " s";
  }
  EXPECT_FALSE(controller->IsShooting());
}

TEST_F(ShotTimingTest, TimeScaleZeroFreezesASequenceAndSlowMotionSlowsIt) {
  Fire(RingsWaitSpiral());
  RunUntil(0.35);
  ASSERT_EQ(pool->ActiveCount(), 8u);
  world.SetTimeScale(0.0f);
  world.RunFor(5.0f);
  EXPECT_EQ(pool->ActiveCount(), 8u);
  EXPECT_TRUE(controller->IsShooting());

  // The third ring is due 0.25 s of game time later: 0.5 s of real time at half speed.
  world.SetTimeScale(0.5f);
  world.RunFor(0.45f);
  EXPECT_EQ(pool->ActiveCount(), 8u);
  world.RunFor(0.1f);
  EXPECT_EQ(pool->ActiveCount(), 12u);
}

TEST_F(ShotTimingTest, RepeatZeroFiresUntilStopShot) {
  Fire({.interval = 0.1f, .repeat = 0});
  RunUntil(0.95);
  EXPECT_EQ(pool->ActiveCount(), 10u);
  EXPECT_TRUE(controller->IsShooting());
  controller->StopShot();
  EXPECT_FALSE(controller->IsShooting());
  RunUntil(3.0);
  EXPECT_EQ(pool->ActiveCount(), 10u);
}

TEST_F(ShotTimingTest, SwitchingTheShooterOffStopsIt) {
  Fire({.interval = 0.1f, .repeat = 0});
  RunUntil(0.45);
  shooter->SetActive(false);
  EXPECT_FALSE(controller->IsShooting());
  shooter->SetActive(true);
  RunUntil(2.0);
  EXPECT_EQ(pool->ActiveCount(), 5u);

  // A switched-off shooter does not start either.
  shooter->SetActive(false);
  controller->StartShot();
  EXPECT_FALSE(controller->IsShooting());
}

TEST_F(ShotTimingTest, StartShotRestartsAndASingleVolleyEndsAtOnce) {
  Fire({.count = 5, .spread = 40});
  EXPECT_EQ(pool->ActiveCount(), 5u);
  EXPECT_FALSE(controller->IsShooting());
  controller->StartShot();
  EXPECT_EQ(pool->ActiveCount(), 10u);
}

TEST_F(ShotTimingTest, StepsTurnAgainstTheCentreAngleOfTheSequence) {
  ShotDef fan = Pattern({.count = 1, .centreAngle = 10});
  Fire({.kind = ShotKind::Sequence, .centreAngle = 100, .steps = {fan}});
  ShotTestKit::ExpectAngles(FlyingAngles(), {110});
  pool->ClearAll();
  controller->SetCentreAngle(-20);
  controller->StartShot();
  ShotTestKit::ExpectAngles(FlyingAngles(), {-10});
}

}  // namespace
}  // namespace Engine
