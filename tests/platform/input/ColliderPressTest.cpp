/*
 * Checks how mouse and touch presses at screen points become pointer events on an object with a
 * collider. The fixture builds a world with input and physics and puts a 2 x 2 box at the origin,
 * with a recorder that stores what arrives. Events are handed out while a frame runs, so the tests
 * feed input, run a frame and then read the recorder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace Engine {
namespace {

class PressRecorder : public Component {
 public:
  std::vector<PointerEvent> downs, ups;

 protected:
  void OnPointerDown(const PointerEvent& e) override { downs.push_back(e); }
  void OnPointerUp(const PointerEvent& e) override { ups.push_back(e); }
};

// The default camera maps the 540 x 960 window onto the play field at 75 pixels per unit,
// world (0, 0) at the window's centre.
constexpr Vector2 kOnTarget{270, 480};
// Three units right of the centre, 3 * 75 = 225 pixels, so x is 495. The box ends at x = 1 in the
// world, two units short of it.
constexpr Vector2 kOffTarget{270 + 3 * 75, 480};

class ColliderPressTest : public ::testing::Test {
 protected:
  World world;
  InputSystem* input = world.AddSystem<InputSystem>();
  PhysicsSystem* physics = world.AddSystem<PhysicsSystem>();
  GameObject* target = world.CreateObject("Target");
  PressRecorder* recorder = target->AddComponent<PressRecorder>();

  void SetUp() override {
    ColliderDef box;
    box.size = {2, 2};
    target->AddComponent<Collider>(box);
    world.Frame();
  }
  void Down(Vector2 screen) {
    input->FeedMouseButton(MouseButton::Left, true, screen);
    world.Frame();
  }
  void Up(Vector2 screen) {
    input->FeedMouseButton(MouseButton::Left, false, screen);
    world.Frame();
  }
};

TEST_F(ColliderPressTest, PressAndReleaseReachTheObject) {
  Down(kOnTarget);
  ASSERT_EQ(recorder->downs.size(), 1u);
  EXPECT_NEAR(recorder->downs[0].world.x, 0.0f, 1e-4f);
  EXPECT_NEAR(recorder->downs[0].world.y, 0.0f, 1e-4f);
  // Holding the button must neither repeat the press nor bring the release early.
  world.RunFrames(3);
  EXPECT_EQ(recorder->downs.size(), 1u);
  EXPECT_TRUE(recorder->ups.empty());
  Up(kOnTarget);
  EXPECT_EQ(recorder->ups.size(), 1u);
  world.RunFrames(2);
  EXPECT_EQ(recorder->downs.size(), 1u);
  EXPECT_EQ(recorder->ups.size(), 1u);
}

TEST_F(ColliderPressTest, ReleaseAfterMovingOffStillReachesTheObject) {
  Down(kOnTarget);
  input->FeedMouseMotion(kOffTarget);
  world.Frame();
  Up(kOffTarget);
  ASSERT_EQ(recorder->ups.size(), 1u);
  EXPECT_EQ(recorder->ups[0].screen, kOffTarget);
}

TEST_F(ColliderPressTest, PressBeganElsewhereReportsNothing) {
  Down(kOffTarget);
  input->FeedMouseMotion(kOnTarget);
  world.Frame();
  Up(kOnTarget);
  EXPECT_TRUE(recorder->downs.empty());
  EXPECT_TRUE(recorder->ups.empty());
}

TEST_F(ColliderPressTest, ObjectSwitchedOffMeanwhileGetsNoRelease) {
  Down(kOnTarget);
  // Off for one frame and on again before the release: the press is forgotten in between, so being
  // active at the release is not enough.
  target->SetActive(false);
  world.Frame();
  target->SetActive(true);
  Up(kOnTarget);
  EXPECT_TRUE(recorder->ups.empty());

  target->SetActive(false);
  Down(kOnTarget);
  // Still the one press from the start of the test.
  EXPECT_EQ(recorder->downs.size(), 1u);
}

TEST_F(ColliderPressTest, OnlyPressLayersTakePresses) {
  target->layer = 3;
  input->SetPressLayerMask(~LayerBit(3));
  Down(kOnTarget);
  EXPECT_TRUE(recorder->downs.empty());
  // Ends the refused press, so that the next one starts afresh.
  Up(kOnTarget);
  input->SetPressLayerMask(LayerBit(3));
  Down(kOnTarget);
  EXPECT_EQ(recorder->downs.size(), 1u);
}

TEST_F(ColliderPressTest, ObjectDestroyedWhilePressedIsForgotten) {
  Down(kOnTarget);
  // The recorder goes with its object, so it must not be read from here on.
  world.Destroy(target);
  world.Frame();
  Up(kOnTarget);
  EXPECT_EQ(world.Find("Target"), nullptr);
}

TEST_F(ColliderPressTest, EachFingerReleasesItsOwnPress) {
  GameObject* other = world.CreateObject("Other");
  other->transform.localPosition = {2, 0, 0};
  other->AddComponent<Collider>();
  auto* otherRecorder = other->AddComponent<PressRecorder>();
  world.Frame();

  input->FeedTouchDown(10, kOnTarget);
  input->FeedTouchDown(20, {270 + 2 * 75, 480});
  world.Frame();
  EXPECT_EQ(recorder->downs.size(), 1u);
  EXPECT_EQ(otherRecorder->downs.size(), 1u);
  // Finger 20 pressed the other object at x = 420, world (2, 0), and lifts over the target. The
  // release follows the press and not the position, and the target still waits for finger 10.
  input->FeedTouchUp(20, kOnTarget);
  world.Frame();
  EXPECT_TRUE(recorder->ups.empty());
  EXPECT_EQ(otherRecorder->ups.size(), 1u);
}

}  // namespace
}  // namespace Engine
