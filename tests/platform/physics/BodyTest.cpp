/*
 * Checks how rigid bodies move, collide, sleep and follow their transforms. Each test spawns
 * objects in a headless world, lets game time or a number of physics steps pass, and compares the
 * transform with hand-worked motion; the tolerances leave room for the error of fixed steps.
 * Bodies come into being during a step, so some tests run one step before they read mass or
 * velocity. The fixture clears the log counts at the start and fails a test that logged an error.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

using namespace Engine;
using namespace Engine::PhysicsTestKit;

namespace {

class BodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ResetCounts();
    physics = world.AddSystem<PhysicsSystem>();
  }
  void TearDown() override { EXPECT_EQ(Log::ErrorCount(), 0); }

  // A floor whose top is at y = -1.5.
  GameObject* Floor(bool trigger = false) {
    return Spawn(world, "Floor", {0.0f, -2.0f}, Box({20.0f, 1.0f}, trigger));
  }

  GameObject* Coin(Vector2 position, RigidbodyDef def = {.angularDamping = 2.0f}) {
    GameObject* coin = Spawn(world, "Coin", position, Circle(0.25f));
    coin->AddComponent<Rigidbody>(def);
    return coin;
  }

  World world;
  PhysicsSystem* physics = nullptr;
};

TEST_F(BodyTest, TossedCoinFallsBouncesAndComesToRestOnTheFloor) {
  GameObject* floor = Floor();
  GameObject* coin = Coin(
      {0.0f, 2.0f},
      {.velocity = {1.5f, 3.0f}, .angularVelocity = 360.0f, .angularDamping = 2.0f, .restitution = 0.4f});
  auto* body = coin->GetComponent<Rigidbody>();
  world.RunForGameTime(0.2f);
  EXPECT_GT(coin->transform.localPosition.x, 0.0f);

  world.RunForGameTime(1.5f);  // up for about 0.3 s, then down onto the floor
  EXPECT_LT(coin->transform.localPosition.y, 2.0f);
  EXPECT_GE(Rec(coin).Count("collision:Floor"), 1);
  EXPECT_GE(Rec(floor).Count("collision:Coin"), 1);

  world.RunForGameTime(11.0f);
  // The floor's top at -1.5 plus the coin's radius of 0.25.
  EXPECT_NEAR(coin->transform.localPosition.y, -1.25f, 0.03f);
  EXPECT_LT(body->Velocity().Magnitude(), 0.01f);
  EXPECT_LT(std::fabs(body->AngularVelocity()), 1.0f);
  EXPECT_TRUE(body->IsSleeping());
  // The floor has no Rigidbody, so being hit must not move it.
  EXPECT_EQ(floor->transform.localPosition, Vector3(0.0f, -2.0f, 0.0f));
}

TEST_F(BodyTest, FallsUnderGravityAsExpected) {
  GameObject* coin = Coin({0.0f, 0.0f});
  world.RunForGameTime(1.0f);
  // One second of free fall: about g / 2 down, at about g.
  EXPECT_NEAR(coin->transform.localPosition.y, -4.9f, 0.15f);
  EXPECT_NEAR(coin->GetComponent<Rigidbody>()->Velocity().y, -9.81f, 0.05f);

  // Without gravity the coin keeps the 9.81 units per second it has gained, and goes on falling at
  // an even speed.
  physics->SetGravity({0.0f, 0.0f});
  float y = coin->transform.localPosition.y;
  world.RunForGameTime(0.5f);
  EXPECT_NEAR(coin->transform.localPosition.y, y - 9.81f * 0.5f, 0.1f);
}

TEST_F(BodyTest, GravityScaleZeroKeepsItsHeightAndVelocity) {
  GameObject* coin = Coin({0.0f, 1.0f}, {.gravityScale = 0.0f, .velocity = {2.0f, 0.0f}});
  world.RunForGameTime(1.0f);
  EXPECT_NEAR(coin->transform.localPosition.y, 1.0f, 1e-4f);
  EXPECT_NEAR(coin->transform.localPosition.x, 2.0f, 0.05f);

  coin->GetComponent<Rigidbody>()->SetGravityScale(1.0f);
  // Half a second of fall is 9.81 * 0.25 / 2, about 1.2 units, which takes the coin from 1 to
  // below 0.
  world.RunForGameTime(0.5f);
  EXPECT_LT(coin->transform.localPosition.y, 0.0f);
}

TEST_F(BodyTest, ATriggerNeverPushes) {
  GameObject* floor = Floor(true);
  GameObject* coin = Coin({0.0f, 0.0f});
  world.RunForGameTime(1.5f);
  // The floor's underside is at -2.5, so the coin has passed right through it.
  EXPECT_LT(coin->transform.localPosition.y, -3.0f);
  EXPECT_EQ(Rec(coin).events, std::vector<std::string>{"trigger:Floor"});
  EXPECT_EQ(Rec(floor).events, std::vector<std::string>{"trigger:Coin"});
}

TEST_F(BodyTest, TimeScaleZeroFreezesBodies) {
  GameObject* coin = Coin({0.0f, 0.0f}, {.velocity = {1.0f, 1.0f}});
  world.RunForGameTime(0.1f);
  Vector3 at = coin->transform.localPosition;
  uint64_t steps = physics->StepCount();
  world.SetTimeScale(0.0f);
  world.RunFrames(60);
  EXPECT_EQ(physics->StepCount(), steps);
  EXPECT_EQ(coin->transform.localPosition, at);

  // Slow motion runs fewer steps for the same real time.
  world.SetTimeScale(0.4f);
  world.RunFrames(60);
  // Sixty frames of 1/60 s at scale 0.4 give 0.4 s of game time, and 0.4 / 0.02 = 20 steps.
  EXPECT_EQ(physics->StepCount(), steps + 20);
}

TEST_F(BodyTest, ImpulseForceAndTorque) {
  GameObject* coin = Coin({0.0f, 0.0f}, {.gravityScale = 0.0f, .mass = 2.0f});
  auto* body = coin->GetComponent<Rigidbody>();
  body->AddForce({4.0f, 0.0f}, ForceMode::Impulse);  // before the body exists: kept for it
  Steps(world, 1);
  EXPECT_FLOAT_EQ(body->Mass(), 2.0f);
  // An impulse of 4 on a mass of 2 changes the velocity by 4 / 2 = 2, whatever the step length.
  EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-4f);

  // A force of 10 on a mass of 2 for one step of 0.02 s adds 0.1.
  body->AddForce({0.0f, 10.0f});
  Steps(world, 1);
  EXPECT_NEAR(body->Velocity().y, 0.1f, 1e-4f);

  body->AddTorque(1.0f, ForceMode::Impulse);
  // Read without a step in between: an impulse changes the spin at once.
  EXPECT_GT(body->AngularVelocity(), 0.0f);
}

TEST_F(BodyTest, MovingTheTransformTeleportsTheBody) {
  GameObject* coin = Coin({0.0f, 0.0f}, {.gravityScale = 0.0f});
  Steps(world, 1);
  // Writing the transform between steps moves the body there. The second step below shows that the
  // body does not pull the transform back to its old place.
  coin->transform.localPosition = {5.0f, 5.0f, 0.0f};
  coin->transform.localRotation = 30.0f;
  Steps(world, 2);
  EXPECT_NEAR(coin->transform.localPosition.x, 5.0f, 1e-4f);
  EXPECT_NEAR(coin->transform.localPosition.y, 5.0f, 1e-4f);
  EXPECT_NEAR(coin->transform.localRotation, 30.0f, 1e-3f);
}

TEST_F(BodyTest, KinematicBodyMovesByItsVelocityAndPushesDynamicOnes) {
  GameObject* paddle = Spawn(world, "Paddle", {-2.0f, 0.0f}, Box({0.5f, 2.0f}));
  paddle->AddComponent<Rigidbody>(RigidbodyDef{.type = BodyType::Kinematic, .velocity = {2.0f, 0.0f}});
  GameObject* coin = Coin({0.0f, 0.0f}, {.gravityScale = 0.0f});
  world.RunForGameTime(1.0f);
  // From -2 at 2 units per second for 1 s. Gravity is left at its default here, yet y must stay 0,
  // as a kinematic body ignores it.
  EXPECT_NEAR(paddle->transform.localPosition.x, 0.0f, 0.05f);
  EXPECT_NEAR(paddle->transform.localPosition.y, 0.0f, 1e-4f);
  // The paddle's right side ends near 0.25, and with the coin's radius of 0.25 the coin must be at
  // about 0.5 or beyond.
  EXPECT_GT(coin->transform.localPosition.x, 0.3f);
  EXPECT_EQ(Rec(coin).Count("collision:Paddle"), 1);
}

TEST_F(BodyTest, SwitchingOffKeepsVelocityAndSolidCollidersJoinTheBody) {
  GameObject* coin = Coin({0.0f, 0.0f}, {.gravityScale = 0.0f, .velocity = {1.0f, 0.0f}});
  Steps(world, 2);
  coin->SetActive(false);
  Steps(world, 2);
  // Read after the pause, so that any movement while switched off would not be counted as the
  // coin's later travel.
  float x = coin->transform.localPosition.x;
  coin->SetActive(true);
  world.RunForGameTime(1.0f);
  EXPECT_NEAR(coin->transform.localPosition.x, x + 1.0f, 0.05f);

  // A body without solid colliders still moves; a solid collider added later gives it mass.
  GameObject* bare = world.CreateObject("Bare");
  auto* body = bare->AddComponent<Rigidbody>(RigidbodyDef{.gravityScale = 0.0f, .velocity = {0.0f, 1.0f}});
  Steps(world, 1);
  bare->AddComponent<Collider>(Box({1.0f, 2.0f}));
  Steps(world, 1);
  // No mass is given, so it follows from the collider's area, 1 * 2 = 2. Gaining mass must leave
  // the velocity as it was.
  EXPECT_NEAR(body->Mass(), 2.0f, 1e-4f);
  EXPECT_NEAR(body->Velocity().y, 1.0f, 1e-4f);
}

}  // namespace
