/*
 * Checks the path of a pointer event from the screen to a node, and of a visible node to the draw
 * list. Most tests build a small tree in the scene, feed the mouse one step per frame and then
 * read click counters, pressed state or draw items. Hit testing and drawing use the same order:
 * canvases by sort order, then parents before children and earlier siblings before later ones,
 * with the last one on top. The remaining tests cover text revisions and the mapping between
 * canvas units and window pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/ui/UISystem.h"

namespace Engine {
namespace {

// Counts the pointer callbacks that reach a component sitting beside a button, so a test can tell
// what the object received apart from what the button's own listeners were told.
class ClickRecorder : public Component {
 public:
  int downs = 0, ups = 0, clicks = 0;

 protected:
  void OnPointerDown(const PointerEvent&) override { ++downs; }
  void OnPointerUp(const PointerEvent&) override { ++ups; }
  void OnPointerClick(const PointerEvent&) override { ++clicks; }
};

class UISystemTest : public ::testing::Test, public UITestScene {
 protected:
  // Gives an empty string when nothing is hit, so a table row can expect a miss in the same way as
  // a name.
  std::string NameAt(Vector2 p) const {
    UINode* node = ui->NodeAt(p);
    return node ? node->gameObject->name : "";
  }
};

TEST_F(UISystemTest, TopMostNodeUnderThePointer) {
  UINode* a = MakeNode(canvas, "A", {0, 0}, {200, 200});       // x -100..100
  MakeNode(a->gameObject, "AChild", {-80, 0}, {40, 40});       // x -100..-60, y -20..20
  UINode* b = MakeNode(canvas, "B", {50, 0}, {200, 200});      // x -50..150, later sibling
  MakeNode(b->gameObject, "BLabel", {0, 0}, {50, 50}, false);  // takes no input
  struct Case {
    Vector2 point;
    const char* expected;
  } cases[] = {
      {{-80, 0}, "AChild"},  // a child above its parent
      {{-70, 90}, "A"},      // inside the parent, outside its child
      {{-30, 0}, "B"},       // the later sibling covers the earlier one
      {{0, 0}, "B"},         // a node taking no input lets the press through to its parent
      {{140, 0}, "B"},      {{200, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NameAt(c.point), c.expected) << c.point.x << "," << c.point.y;

  // Canvases by sort order, whatever their creation order.
  GameObject* overlay = MakeCanvas("Overlay", -1);
  // The cover spans the whole 540 x 960 canvas and was created last, yet sort order -1 keeps it
  // below the first canvas, whose order is 0. The later changes of order and activity count at the
  // next query, without a frame in between.
  MakeNode(overlay, "Cover", {0, 0}, {540, 960});
  EXPECT_EQ(NameAt({-80, 0}), "AChild");
  overlay->GetComponent<UICanvas>()->sortOrder = 1;
  EXPECT_EQ(NameAt({-80, 0}), "Cover");
  overlay->SetActive(false);
  EXPECT_EQ(NameAt({-80, 0}), "AChild");
}

TEST_F(UISystemTest, StretchedAndScaledNodesFollowTheirParent) {
  UINode* panel = MakeNode(canvas, "Panel", {100, 0}, {200, 400});
  UINode* fill = MakeNode(panel->gameObject, "Fill", {0, 0}, {0, 0});
  // The panel covers x 0..200 and y -200..200. Stretching with a margin of 10 takes 10 off each
  // side, which leaves 180 x 380 starting at (10, -190).
  fill->Stretch(10);
  EXPECT_EQ(fill->CanvasRect(), (Rect{10, -190, 180, 380}));
  UINode* corner = MakeNode(panel->gameObject, "Corner", {-20, 0}, {20, 20});
  // With both anchors at the parent's top right corner, (200, 200), the local position becomes an
  // offset from there. The centre is (180, 200), so the 20 x 20 rectangle starts at (170, 190).
  corner->anchorMin = corner->anchorMax = {1, 1};
  EXPECT_EQ(corner->CanvasRect(), (Rect{170, 190, 20, 20}));

  // The scale works about the panel's centre at (100, 0) and reaches the child's offset as well as
  // its size. The corner node's offset of (80, 200) becomes (40, 100), so its centre is (140, 100)
  // and its size 10 x 10.
  panel->gameObject->transform.localScale = {0.5f, 0.5f, 1};
  EXPECT_EQ(panel->CanvasRect(), (Rect{50, -100, 100, 200}));
  EXPECT_EQ(corner->CanvasRect(), (Rect{135, 95, 10, 10}));
}

TEST_F(UISystemTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  struct Case {
    const char* name;
    Vector2 press;
    std::vector<Vector2> moves;
    Vector2 release;
    int clicks;
  };
  // Play covers y -50..50 and Quit y -250..-150, so the first two points lie on Play, the third on
  // Quit and the last on neither.
  const Vector2 on{0, 0}, inside{40, 20}, other{0, -200}, empty{0, 300};
  std::vector<Case> cases = {
      {"press and release on it", on, {}, on, 1},
      {"release elsewhere on it", on, {inside}, inside, 1},
      {"release on another button", on, {other}, other, 0},
      {"release on nothing", on, {empty}, empty, 0},
      {"off and back before release", on, {empty, inside}, inside, 1},
      {"press began elsewhere", other, {on}, on, 0},
  };
  for (const Case& c : cases) {
    // Each row gets a scene of its own, so no press or counter carries over from the row before.
    UITestScene scene;
    UIButton* button = scene.MakeButton(scene.canvas, "Play", {0, 0}, {200, 100});
    UIButton* second = scene.MakeButton(scene.canvas, "Quit", {0, -200}, {200, 100});
    auto* recorder = button->gameObject->AddComponent<ClickRecorder>();
    int listened = 0, otherListened = 0;
    button->AddListener([&] { ++listened; });
    second->AddListener([&] { ++otherListened; });

    scene.Press(c.press);
    for (Vector2 m : c.moves) scene.Move(m);
    scene.Release(c.release);
    // One more frame after the release, so that a second or late click would be counted too.
    scene.world.Frame();
    EXPECT_EQ(listened, c.clicks) << c.name;
    EXPECT_EQ(recorder->clicks, c.clicks) << c.name;
    // No row both presses and releases on Quit, so its listener must stay silent even when one
    // half of the click lands there.
    EXPECT_EQ(otherListened, 0) << c.name;
  }
}

TEST_F(UISystemTest, PressedStateAndPressedNode) {
  UIButton* button = MakeButton(canvas, "Play", {0, 0}, {200, 100});
  auto* recorder = button->gameObject->AddComponent<ClickRecorder>();
  Press({0, 0});
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(recorder->downs, 1);
  EXPECT_EQ(ui->PressedNode(), button->gameObject->GetComponent<UINode>());
  // Leaving the button ends its pressed look but not the press itself: the system keeps the node,
  // which is why coming back makes the button pressed again.
  Move({0, 300});
  EXPECT_FALSE(button->Pressed());
  EXPECT_EQ(ui->PressedNode(), button->gameObject->GetComponent<UINode>());
  Move({10, 0});
  EXPECT_TRUE(button->Pressed());
  Release({10, 0});
  EXPECT_FALSE(button->Pressed());
  EXPECT_EQ(recorder->ups, 1);
  EXPECT_EQ(recorder->clicks, 1);
  // The pressed node is checked after a further frame, not in the one that handled the release.
  world.Frame();
  EXPECT_EQ(ui->PressedNode(), nullptr);
}

TEST_F(UISystemTest, ButtonThatIsNotInteractableSwallowsTheClick) {
  // Both buttons are centred on the same point and Locked is the later sibling, so it lies on top.
  // It must keep the click from Below even while it refuses it.
  UIButton* below = MakeButton(canvas, "Below", {0, 0}, {300, 300});
  UIButton* locked = MakeButton(canvas, "Locked", {0, 0}, {100, 100});
  locked->interactable = false;
  auto* recorder = locked->gameObject->AddComponent<ClickRecorder>();
  int belowClicks = 0, lockedClicks = 0;
  below->AddListener([&] { ++belowClicks; });
  locked->AddListener([&] { ++lockedClicks; });

  Press({0, 0});
  EXPECT_FALSE(locked->Pressed());
  Release({0, 0});
  EXPECT_EQ(lockedClicks, 0);
  EXPECT_EQ(recorder->clicks, 0);
  EXPECT_EQ(belowClicks, 0);

  locked->interactable = true;
  Click({0, 0});
  EXPECT_EQ(lockedClicks, 1);
}

TEST_F(UISystemTest, InactiveNodeGetsNothingAndIsNotDrawn) {
  UIButton* below = MakeButton(canvas, "Below", {0, 0}, {300, 300});
  UIButton* hidden = MakeButton(canvas, "Hidden", {0, 0}, {100, 100});
  hidden->gameObject->AddComponent<UIImage>()->color = Color::Red();
  auto* recorder = hidden->gameObject->AddComponent<ClickRecorder>();
  int belowClicks = 0, hiddenClicks = 0;
  below->AddListener([&] { ++belowClicks; });
  hidden->AddListener([&] { ++hiddenClicks; });
  // With the top button off, the click has to fall through to the one below, which has no image.
  // That is why the draw list is expected to be empty.
  hidden->gameObject->SetActive(false);

  render->SetDrawListRequested(true);
  Click({0, 0});
  EXPECT_EQ(hiddenClicks, 0);
  EXPECT_EQ(recorder->downs + recorder->ups + recorder->clicks, 0);
  EXPECT_EQ(belowClicks, 1);
  EXPECT_TRUE(render->LastDrawList().Ui().Empty());

  hidden->gameObject->SetActive(true);
  world.Frame();
  EXPECT_EQ(render->LastDrawList().Ui().Size(), 1u);

  // Switched off while pressed: no click, even over the same place.
  Press({0, 0});
  hidden->gameObject->SetActive(false);
  // This frame runs while the node is off and drops the press. Switching the node on again before
  // the release must not bring it back.
  world.Frame();
  hidden->gameObject->SetActive(true);
  Release({0, 0});
  EXPECT_EQ(hiddenClicks, 0);
}

TEST_F(UISystemTest, NodeDestroyedWhilePressedIsForgotten) {
  UIButton* button = MakeButton(canvas, "Play", {0, 0}, {200, 100});
  Press({0, 0});
  // The button pointer must not be used after this frame. The release that follows has no node to
  // go to and must simply pass.
  world.Destroy(button->gameObject);
  world.Frame();
  EXPECT_EQ(ui->PressedNode(), nullptr);
  Release({0, 0});
}

TEST_F(UISystemTest, DrawsEveryVisibleNodeInDrawOrder) {
  // The canvas with the higher sort order is made first, so creation order alone would put its
  // toast at the front of the list instead of the end.
  GameObject* top = MakeCanvas("Top", 5);
  MakeNode(top, "Toast", {0, 0}, {100, 40})->gameObject->AddComponent<UIImage>()->sprite = "toast";
  UINode* panel = MakeNode(canvas, "Panel", {0, 0}, {400, 400});
  panel->gameObject->AddComponent<UIImage>()->sprite = "panel";
  UINode* title = MakeNode(panel->gameObject, "Title", {0, 150}, {300, 60});
  auto* text = title->gameObject->AddComponent<UIText>();
  text->SetText("Paused");
  text->fontSize = 40;
  auto* bar = MakeNode(panel->gameObject, "Bar", {0, 0}, {200, 20})->gameObject->AddComponent<UIImage>();
  bar->fill = FillDirection::LeftToRight;
  bar->fillAmount = 0.25f;
  MakeNode(panel->gameObject, "Empty", {0, -100}, {10, 10});  // no image, no text: nothing drawn

  render->SetDrawListRequested(true);
  world.Frame();
  const auto& items = render->LastDrawList().Ui();
  // Panel, title, bar and toast give one item each. The ASSERT stops the test here if there are
  // fewer, before the indexing below.
  ASSERT_EQ(items.Size(), 4u);
  EXPECT_EQ(items[0].image.sprite, "panel");
  EXPECT_EQ(items[0].image.rect, (Rect{-200, -200, 400, 400}));
  EXPECT_EQ(items[1].kind, UiItemKind::Text);
  EXPECT_EQ(items[1].text.text, "Paused");
  EXPECT_EQ(items[1].text.fontSize, 40.0f);
  EXPECT_EQ(items[1].text.rect, (Rect{-150, 120, 300, 60}));
  EXPECT_EQ(items[2].image.fillAmount, 0.25f);
  EXPECT_EQ(items[2].image.fill, FillDirection::LeftToRight);
  EXPECT_EQ(items[3].image.sprite, "toast");
}

TEST(UITextTest, RevisionCountsRealChangesOnly) {
  UITestScene scene;
  auto* text = scene.MakeNode(scene.canvas, "Score", {}, {100, 40})->gameObject->AddComponent<UIText>();
  EXPECT_EQ(text->Revision(), 0u);
  // A new text is already empty, so setting an empty string is no change: the call returns false
  // and the revision stays at 0.
  EXPECT_FALSE(text->SetText(""));
  EXPECT_TRUE(text->SetText("120"));
  EXPECT_FALSE(text->SetText("120"));
  EXPECT_EQ(text->Revision(), 1u);
  EXPECT_TRUE(text->SetText("125"));
  EXPECT_EQ(text->Revision(), 2u);
  EXPECT_EQ(text->Text(), "125");
}

TEST(UICanvasTest, LetterboxedWindowMapsCanvasToTheViewport) {
  UITestScene scene;
  // A wide window: the 540 x 960 view is scaled to 810 x 1440 and centred, bars at the sides.
  scene.render->GetCamera().SetWindowSize(1500, 1440);
  const Camera& camera = scene.render->GetCamera();
  struct Case {
    Vector2 canvas, screen;
  } cases[] = {
      {{0, 0}, {750, 720}}, {{-270, 480}, {345, 0}}, {{270, -480}, {1155, 1440}}, {{100, 100}, {900, 570}}};
  for (const Case& c : cases) {
    Vector2 s = camera.CanvasToScreen(c.canvas);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    Vector2 back = camera.ScreenToCanvas(c.screen);
    EXPECT_NEAR(back.x, c.canvas.x, 1e-3f);
    EXPECT_NEAR(back.y, c.canvas.y, 1e-3f);
  }

  // A click at the pixels of a corner button reaches it; the bar beside it is no canvas.
  UIButton* corner = scene.MakeButton(scene.canvas, "Corner", {-240, 450}, {60, 60});
  int clicks = 0;
  corner->AddListener([&] { ++clicks; });
  // The button covers screen x 345..435 and y 0..90. The first point is inside it; the second, at
  // x 300, lies in the left bar, so just one of the two clicks may count.
  for (Vector2 screen : {Vector2{360, 15}, Vector2{300, 15}}) {
    scene.input->FeedMouseButton(MouseButton::Left, true, screen);
    scene.world.Frame();
    scene.input->FeedMouseButton(MouseButton::Left, false, screen);
    scene.world.Frame();
  }
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Engine
