/*
 * Moves a ship along named paths in a headless world and checks position, end callback, facing and
 * errors. The fixture registers two paths in the world's library, and the follower looks them up
 * by name when Follow is called. From then on the world's frames do the moving, so the tests work
 * out where the ship must be from speed times game time. Error messages are gathered through the
 * log sink, which stands for the whole program and is given back after each test.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/paths/PathFollower.h"
#include "platform/paths/PathLibrary.h"

namespace Engine {
namespace {

constexpr float kFrame = World::kHeadlessFrameTime;

class PathFollowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error) errors_.emplace_back(message);
    });
    library_ = world_.AddSystem<PathLibrary>();
    library_->Add("Up", WaypointPath({{0, 0}, {0, 3}}));
    // Two legs of 2 units, so the length is 4.
    library_->Add("Corner", WaypointPath({{0, 0}, {2, 0}, {2, 2}}));
    ship_ = world_.CreateObject("Ship");
    follower_ = ship_->AddComponent<PathFollower>();
  }
  // The sink writes into this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { Log::SetSink({}); }

  Vector2 Position() const { return ship_->transform.Position(); }

  World world_;
  PathLibrary* library_ = nullptr;
  GameObject* ship_ = nullptr;
  PathFollower* follower_ = nullptr;
  std::vector<std::string> errors_;
};

TEST_F(PathFollowerTest, OneShotEndsAfterLengthOverSpeedAndReportsOnce) {
  int ends = 0;
  // The arguments after the speed are looping, facing along the path, and the callback for the
  // end.
  ASSERT_TRUE(follower_->Follow("Up", 1.5f, false, false, [&] { ++ends; }));
  EXPECT_EQ(Position(), Vector2(0, 0));

  world_.RunForGameTime(2.0f - 2 * kFrame);  // length 3 at 1.5 per second: 2 s
  EXPECT_TRUE(follower_->IsFollowing());
  EXPECT_EQ(ends, 0);
  // Two frames short of the end at 1.5 per second leaves 2 * 1.5 = 3 frame times of distance.
  EXPECT_NEAR(Position().y, 3.0f - 3 * kFrame, 0.01f);

  world_.RunFrames(3);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(follower_->IsFollowing());
  EXPECT_EQ(Position(), Vector2(0, 3));

  world_.RunFor(1.0f);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Position(), Vector2(0, 3));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PathFollowerTest, MovesTheWorldPositionThroughCorners) {
  GameObject* formation = world_.CreateObject("Formation");
  // Path points are world positions. Three units along the corner is (2, 1), and the parent's
  // offset must not turn that into (12, 6).
  formation->transform.localPosition = {10, 5};
  ship_->SetParent(formation);
  follower_->Follow("Corner", 1.0f, false, false);
  world_.RunForGameTime(3.0f);
  EXPECT_NEAR(Position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(Position().y, 1.0f, 0.02f);
}

TEST_F(PathFollowerTest, LoopingWrapsToTheStartAndNeverEnds) {
  int ends = 0;
  follower_->Follow("Up", 1.0f, true, false, [&] { ++ends; });
  // Four units on a path of length 3 is one lap and 1 unit more.
  world_.RunForGameTime(4.0f);
  EXPECT_TRUE(follower_->IsFollowing());
  EXPECT_NEAR(Position().y, 1.0f, 0.02f);
  world_.RunForGameTime(30.0f);
  EXPECT_EQ(ends, 0);
  EXPECT_GE(Position().y, 0.0f);
  EXPECT_LE(Position().y, 3.0f);
}

TEST_F(PathFollowerTest, RunsOnGameTime) {
  follower_->Follow("Up", 1.0f, false, false);
  world_.SetTimeScale(0.0f);
  world_.RunFor(1.0f);
  EXPECT_EQ(Position(), Vector2(0, 0));
  world_.SetTimeScale(0.5f);
  // One real second at half speed is 0.5 s of game time, so 0.5 units.
  world_.RunFor(1.0f);
  EXPECT_NEAR(Position().y, 0.5f, 0.02f);
}

TEST_F(PathFollowerTest, FacingPointsLocalUpAlongTheTravel) {
  struct Case {
    Vector2 to;
    float degrees;
  };
  // Rotation 0 points up and angles grow counter-clockwise, so travel to the right is -90 degrees.
  for (Case c :
       {Case{{4, 0}, -90}, Case{{-4, 0}, 90}, Case{{0, -4}, 180}, Case{{0, 4}, 0}, Case{{3, 3}, -45}}) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    // The same name is added in every round, so Follow has to find the newest path under it.
    library_->Add("Straight", WaypointPath({{0, 0}, c.to}));
    follower_->Follow("Straight", 1.0f, false, true);
    world_.RunFrames(10);
    Vector2 up = ship_->transform.Up();
    Vector2 expected = c.to.Normalized();
    EXPECT_NEAR(up.x, expected.x, 1e-4f);
    EXPECT_NEAR(up.y, expected.y, 1e-4f);
    // The remainder compares angles by their shortest difference, so 180 and -180 count as equal.
    EXPECT_NEAR(std::remainder(ship_->transform.Rotation() - c.degrees, 360.0f), 0.0f, 1e-3f);
  }
}

TEST_F(PathFollowerTest, EndCallbackMayStartTheNextPath) {
  int legs = 0;
  follower_->Follow("Up", 3.0f, false, false, [&] {
    ++legs;
    // Starts a path on the very follower that is reporting its end. What is set here must survive
    // the return from the callback.
    follower_->Follow("Corner", 4.0f, false, false, [&] { ++legs; });
  });
  // The first path takes 3 / 3 = 1 s and the second 4 / 4 = 1 s; two spare frames cover the step
  // on which each end is noticed.
  world_.RunForGameTime(1.0f + 2 * kFrame);
  EXPECT_TRUE(follower_->IsFollowing());
  EXPECT_EQ(legs, 1);
  world_.RunForGameTime(1.0f + 2 * kFrame);
  EXPECT_EQ(legs, 2);
  EXPECT_EQ(Position(), Vector2(2, 2));
}

TEST_F(PathFollowerTest, UnknownPathIsAnErrorAndLeavesTheObjectAlone) {
  ship_->transform.localPosition = {1, 1};
  EXPECT_FALSE(follower_->Follow("Nowhere", 1.0f, false, false));
  EXPECT_FALSE(follower_->IsFollowing());
  world_.RunFrames(5);
  EXPECT_EQ(Position(), Vector2(1, 1));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("\"Nowhere\""), std::string::npos);
  EXPECT_NE(errors_[0].find("\"Ship\""), std::string::npos);

  // A world without a path library: Follow must fail with an error and not reach for the missing
  // system.
  World bare;
  auto* lost = bare.CreateObject("Lost")->AddComponent<PathFollower>();
  EXPECT_FALSE(lost->Follow("Up", 1.0f, false, false));
  EXPECT_EQ(errors_.size(), 2u);
}

}  // namespace
}  // namespace Engine
