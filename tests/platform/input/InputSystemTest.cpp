/*
 * Feeds raw mouse, touch, key, focus and quit events into the input system and checks the state it
 * shows frame by frame. Events fed between two frames become visible when the next frame runs, and
 * edges such as a press or a release show for one frame. The left mouse button and the fingers
 * share one list of touches, while other buttons and keys are polled apart from it. So the order
 * of Feed calls and frames is what each test is about, and moving a frame call changes its
 * meaning.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"

namespace Engine {
namespace {

class InputSystemTest : public ::testing::Test {
 protected:
  World world;
  InputSystem* input = world.AddSystem<InputSystem>();

  // The phase of every touch this frame.
  std::vector<TouchPhase> Phases() const {
    std::vector<TouchPhase> out;
    for (int i = 0; i < input->TouchCount(); ++i) out.push_back(input->GetTouch(i).phase);
    return out;
  }
};

using PhaseList = std::vector<TouchPhase>;

TEST_F(InputSystemTest, MouseDragGoesThroughEveryPhase) {
  input->FeedMouseButton(MouseButton::Left, true, {100, 200});
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Began});
  EXPECT_EQ(input->GetTouch(0).fingerId, 0);
  EXPECT_TRUE(input->GetTouch(0).fromMouse);
  EXPECT_TRUE(input->GetMouseButtonDown(MouseButton::Left));

  // Two motions in one frame add up: the touch takes the last position, and its delta is (120,
  // 210) - (100, 200) = (20, 10). The start point stays where the press was.
  input->FeedMouseMotion({110, 200});
  input->FeedMouseMotion({120, 210});
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Moved});
  EXPECT_EQ(input->GetTouch(0).screen, Vector2(120, 210));
  EXPECT_EQ(input->GetTouch(0).delta, Vector2(20, 10));
  EXPECT_EQ(input->GetTouch(0).startScreen, Vector2(100, 200));
  EXPECT_FALSE(input->GetMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(input->GetMouseButton(MouseButton::Left));

  // With nothing fed the touch stays in the list, but its phase becomes Stationary and its delta
  // returns to zero.
  world.Frame();
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Stationary});
  EXPECT_EQ(input->GetTouch(0).delta, Vector2(0, 0));

  // The release brings its own position, so the touch ends at (130, 210) although no motion was
  // fed for it.
  input->FeedMouseButton(MouseButton::Left, false, {130, 210});
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Ended});
  EXPECT_EQ(input->GetTouch(0).screen, Vector2(130, 210));
  EXPECT_TRUE(input->GetMouseButtonUp(MouseButton::Left));
  EXPECT_FALSE(input->GetMouseButton(MouseButton::Left));

  // An ended touch is shown for one frame and then leaves the list.
  world.Frame();
  EXPECT_EQ(input->TouchCount(), 0);
  EXPECT_FALSE(input->GetMouseButtonUp(MouseButton::Left));
}

TEST_F(InputSystemTest, ClickInsideOneFrameShowsPressThenRelease) {
  // Both edges arrive before a single frame. The release is held back until the next frame, so
  // that code polling once a frame sees the press as well as the release.
  input->FeedMouseButton(MouseButton::Left, true, {10, 10});
  input->FeedMouseButton(MouseButton::Left, false, {10, 10});
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Began});
  EXPECT_TRUE(input->GetMouseButtonDown(MouseButton::Left));
  EXPECT_FALSE(input->GetMouseButtonUp(MouseButton::Left));
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Ended});
  EXPECT_TRUE(input->GetMouseButtonUp(MouseButton::Left));
  world.Frame();
  EXPECT_EQ(input->TouchCount(), 0);
}

TEST_F(InputSystemTest, OtherMouseButtonsAreNoTouches) {
  input->FeedMouseButton(MouseButton::Right, true, {10, 10});
  world.Frame();
  EXPECT_EQ(input->TouchCount(), 0);
  EXPECT_TRUE(input->GetMouseButtonDown(MouseButton::Right));
  EXPECT_FALSE(input->GetMouseButton(MouseButton::Left));
}

TEST_F(InputSystemTest, TapDeliveredAsTouchAndMouseGivesOneTouch) {
  // What SDL sends for one tap: the finger, then the same press as a mouse click.
  input->FeedTouchDown(7001, {50, 60});
  input->FeedMouseButton(MouseButton::Left, true, {50, 60});
  world.Frame();
  ASSERT_EQ(input->TouchCount(), 1);
  EXPECT_FALSE(input->GetTouch(0).fromMouse);
  // The device's own id, 7001, is not passed on; touches are numbered from 0.
  EXPECT_EQ(input->GetTouch(0).fingerId, 0);

  // The copies of the drag and the release arrive in later frames, alone or with the finger.
  input->FeedMouseMotion({55, 60});
  input->FeedTouchMotion(7001, {55, 60});
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Moved});

  // The mouse copy of the release comes before the finger's own and must not add a second touch or
  // a second end.
  input->FeedMouseButton(MouseButton::Left, false, {55, 60});
  input->FeedTouchUp(7001, {55, 60});
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Ended});
  world.Frame();
  EXPECT_EQ(input->TouchCount(), 0);

  // A mouse with no finger on the screen is finger 0 again.
  input->FeedMouseButton(MouseButton::Left, true, {5, 5});
  world.Frame();
  ASSERT_EQ(input->TouchCount(), 1);
  EXPECT_TRUE(input->GetTouch(0).fromMouse);
}

TEST_F(InputSystemTest, MouseCopyWhileFingerHeldIsIgnored) {
  input->FeedTouchDown(1, {50, 60});
  world.Frame();
  // Here the copy comes a frame after the finger. It must not start a touch of its own, nor
  // disturb the phase of the held one.
  input->FeedMouseButton(MouseButton::Left, true, {50, 60});
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Stationary});
}

TEST_F(InputSystemTest, FingersTakeTheSmallestFreeId) {
  input->FeedTouchDown(100, {1, 1});
  input->FeedTouchDown(200, {2, 2});
  world.Frame();
  ASSERT_EQ(input->TouchCount(), 2);
  EXPECT_EQ(input->GetTouch(0).fingerId, 0);
  EXPECT_EQ(input->GetTouch(1).fingerId, 1);

  // Finger 100 holds id 0, also during the frame that shows its end. One more frame passes before
  // finger 300 goes down and takes id 0 again, while finger 200 keeps id 1.
  input->FeedTouchUp(100, {1, 1});
  world.Frame();
  ASSERT_NE(input->FindTouch(0), nullptr);
  EXPECT_EQ(input->FindTouch(0)->phase, TouchPhase::Ended);
  world.Frame();
  input->FeedTouchDown(300, {3, 3});
  world.Frame();
  ASSERT_NE(input->FindTouch(0), nullptr);
  EXPECT_EQ(input->FindTouch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(input->FindTouch(0)->screen, Vector2(3, 3));
  EXPECT_EQ(input->FindTouch(1)->phase, TouchPhase::Stationary);
}

TEST_F(InputSystemTest, CancelledTouchShowsOneFrame) {
  input->FeedTouchDown(1, {1, 1});
  world.Frame();
  input->FeedTouchCancel(1);
  world.Frame();
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Cancelled});
  world.Frame();
  EXPECT_EQ(input->TouchCount(), 0);
}

TEST_F(InputSystemTest, ScreenPointsGoThroughTheLetterboxedCamera) {
  auto* render = world.AddSystem<RenderSystem>();
  // A wide window: the 9:16 view is 540 x 960 pixels, centred with bars left and right.
  render->GetCamera().SetWindowSize(1000, 960);
  render->GetCamera().position = {1, 2};

  // The bars are (1000 - 540) / 2 = 230 pixels wide, so the view runs from x = 230 to x = 770. The
  // three fingers touch its centre, its top left corner and its bottom right corner.
  input->FeedTouchDown(1, {500, 480});
  input->FeedTouchDown(2, {230, 0});
  input->FeedTouchDown(3, {770, 960});
  world.Frame();
  ASSERT_EQ(input->TouchCount(), 3);
  // The expected points of each finger. At 75 pixels a unit half the view is 270 / 75 = 3.6 by 480
  // / 75 = 6.4 units, counted from the camera at (1, 2). Canvas points count from the view's
  // centre and ignore the camera's position. Both have y pointing up, while screen y points down.
  struct Case {
    Vector2 world;
    Vector2 canvas;
  } cases[] = {{{1, 2}, {0, 0}}, {{1 - 3.6f, 2 + 6.4f}, {-270, 480}}, {{1 + 3.6f, 2 - 6.4f}, {270, -480}}};
  for (int i = 0; i < 3; ++i) {
    const Touch& t = input->GetTouch(i);
    EXPECT_NEAR(t.world.x, cases[i].world.x, 1e-4f) << i;
    EXPECT_NEAR(t.world.y, cases[i].world.y, 1e-4f) << i;
    EXPECT_NEAR(t.canvas.x, cases[i].canvas.x, 1e-3f) << i;
    EXPECT_NEAR(t.canvas.y, cases[i].canvas.y, 1e-3f) << i;
  }
}

TEST_F(InputSystemTest, KeyEdges) {
  struct Step {
    std::vector<std::pair<Key, bool>> events;
    // What the Space key must show after the frame: its level, then its press and release edges.
    bool held, down, up;
  };
  // Each row is one frame for the Space key; Escape presses around it must not leak into it.
  std::vector<Step> steps = {
      {{{Key::Space, true}}, true, true, false},
      {{}, true, false, false},
      {{{Key::Space, true}}, true, false, false},  // a repeat while held is no new press
      {{{Key::Escape, true}, {Key::Space, false}}, false, false, true},
      {{}, false, false, false},
      {{{Key::Space, true}, {Key::Space, false}}, true, true, false},  // tap inside one frame
      {{}, false, false, true},
      {{{Key::Space, false}}, false, false, false},  // release without a press
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    // A row's events are all fed before its one frame. The tap row therefore still reads as held,
    // and its release edge appears in the row after it.
    for (auto [key, down] : steps[i].events) input->FeedKey(key, down);
    world.Frame();
    EXPECT_EQ(input->GetKey(Key::Space), steps[i].held) << "frame " << i;
    EXPECT_EQ(input->GetKeyDown(Key::Space), steps[i].down) << "frame " << i;
    EXPECT_EQ(input->GetKeyUp(Key::Space), steps[i].up) << "frame " << i;
  }
  // Escape went down in the fourth row and was not let go, so releasing Space must not have
  // cleared it.
  EXPECT_TRUE(input->GetKey(Key::Escape));
}

TEST_F(InputSystemTest, FocusLossCancelsTouchesAndTellsSubscribers) {
  std::vector<bool> changes;
  uint64_t id = input->SubscribeFocus([&](bool focused) { changes.push_back(focused); });
  input->FeedTouchDown(1, {1, 1});
  input->FeedKey(Key::Left, true);
  world.Frame();
  // A second frame takes the touch past Began, so the focus loss meets one that is simply being
  // held.
  world.Frame();

  // Losing focus treats the two kinds of input differently: the touch shows a Cancelled frame,
  // while the held key drops to up without a release edge, so nothing acts on a key the player did
  // not let go.
  input->FeedFocus(false);
  world.Frame();
  EXPECT_TRUE(input->FocusLost());
  EXPECT_FALSE(input->HasFocus());
  EXPECT_EQ(Phases(), PhaseList{TouchPhase::Cancelled});
  EXPECT_FALSE(input->GetKey(Key::Left));
  EXPECT_FALSE(input->GetKeyUp(Key::Left));
  EXPECT_EQ(changes, std::vector<bool>{false});

  world.Frame();
  EXPECT_FALSE(input->FocusLost());
  EXPECT_EQ(input->TouchCount(), 0);

  input->FeedFocus(false);  // no change: no event
  input->FeedFocus(true);
  world.Frame();
  EXPECT_TRUE(input->FocusGained());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));

  // After this the focus still changes, but the list must stay at the two entries it has.
  input->UnsubscribeFocus(id);
  input->FeedFocus(false);
  world.Frame();
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(InputSystemTest, QuitRequestStays) {
  EXPECT_FALSE(input->QuitRequested());
  input->FeedQuit();
  world.Frame();
  // A second frame shows that the request is a lasting state and not an edge of one frame.
  world.Frame();
  EXPECT_TRUE(input->QuitRequested());
}

}  // namespace
}  // namespace Engine
