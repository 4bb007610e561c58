/*
 * Checks how a scroll view moves, limits and clips its content, in canvas units with y pointing
 * up. The fixture starts with the list at its top; the tests then scroll, drag or resize and
 * compare the resulting canvas rectangles. A normalized y of 1 is the top and 0 the bottom, while
 * a normalized x of 0 is the left end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/ui/UIScrollView.h"

namespace Engine {
namespace {

// A 200 x 300 viewport at the canvas centre over a list of nine 100-unit rows.
class UIScrollViewTest : public ::testing::Test, public UITestScene {
 protected:
  // The UITestScene base has already made the canvas when these initialisers run, and they run in
  // this order, so the viewport exists before its content.
  UINode* viewport = MakeNode(canvas, "List", {0, 0}, {200, 300}, false);
  UIScrollView* scroll = viewport->gameObject->AddComponent<UIScrollView>();
  UINode* content = MakeNode(viewport->gameObject, "Content", {0, 0}, {200, 900}, false);
  std::vector<UINode*> rows;

  void SetUp() override {
    scroll->content = content;
    // Row 0 spans 350 to 450 and so touches the top of the 900-unit content. With the list at its
    // top, row i is centred at canvas y 100 - 100 * i.
    for (int i = 0; i < 9; ++i)
      rows.push_back(
          MakeNode(content->gameObject, "Row" + std::to_string(i), {0, 400.0f - 100 * i}, {200, 100}, false));
    scroll->SetNormalizedPosition({0, 1});
  }
  float ContentTop() const { return content->CanvasRect().Max().y; }
};

TEST_F(UIScrollViewTest, StartsAtTheTopAndClampsBothEnds) {
  EXPECT_FLOAT_EQ(ContentTop(), 150);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1);
  scroll->ScrollBy({0, -50});  // past the top
  EXPECT_FLOAT_EQ(ContentTop(), 150);
  // The content is 600 units taller than the viewport, so 300 is half the way.
  scroll->ScrollBy({0, 300});
  EXPECT_FLOAT_EQ(ContentTop(), 450);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 0.5f);
  scroll->ScrollBy({0, 5000});  // past the bottom
  EXPECT_FLOAT_EQ(content->CanvasRect().y, -150);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 0);
  scroll->ScrollBy({80, 0});  // not a horizontal view
  EXPECT_FLOAT_EQ(content->CanvasRect().x, -100);
}

TEST_F(UIScrollViewTest, DragMovesTheContentAndCancelsTheClick) {
  UIButton* button = rows[1]->gameObject->AddComponent<UIButton>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Press({0, 0});  // on row 1
  EXPECT_EQ(ui->PressedNode(), rows[1]);
  Move({0, 5});  // within the drag threshold: nothing moves yet
  EXPECT_FLOAT_EQ(ContentTop(), 150);
  // The content follows the whole distance from the press, threshold included: 150 + 120 = 270.
  Move({0, 120});
  EXPECT_NEAR(ContentTop(), 270, 1e-3f);
  EXPECT_FALSE(button->Pressed());
  Move({0, 0});
  EXPECT_NEAR(ContentTop(), 150, 1e-3f);
  Release({0, 0});
  EXPECT_EQ(clicks, 0);

  Click({0, 0});  // a tap without a drag still clicks
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIScrollViewTest, ViewportCutsOffHitsAndDrawing) {
  rows[3]->takesInput = true;
  rows[3]->gameObject->AddComponent<UIImage>();
  scroll->ScrollBy({0, 50});
  // Row 3 now straddles the viewport's bottom edge at -150.
  EXPECT_EQ(rows[3]->CanvasRect(), (Rect{-100, -200, 200, 100}));
  EXPECT_EQ(ui->NodeAt({0, -125}), rows[3]);
  EXPECT_EQ(ui->NodeAt({0, -175}), nullptr);

  render->SetDrawListRequested(true);
  world.Frame();
  ASSERT_EQ(render->LastDrawList().Ui().Size(), 1u);
  EXPECT_TRUE(render->LastDrawList().Ui()[0].clipped);
  EXPECT_EQ(render->LastDrawList().Ui()[0].clip, viewport->CanvasRect());
}

TEST_F(UIScrollViewTest, ScrollToBringsARowIntoView) {
  // Row 5 starts at -450 to -350, so the list moves up by 300, which puts row 4 at -50 to 50.
  scroll->ScrollTo(*rows[5]);  // below: its bottom comes to the viewport's bottom
  Rect r = rows[5]->CanvasRect();
  EXPECT_FLOAT_EQ(r.y, -150);
  scroll->ScrollTo(*rows[4]);  // already in view: nothing moves
  EXPECT_FLOAT_EQ(rows[5]->CanvasRect().y, -150);
  scroll->ScrollTo(*rows[1]);  // above: its top comes to the viewport's top
  EXPECT_FLOAT_EQ(rows[1]->CanvasRect().Max().y, 150);
  scroll->ScrollTo(*rows[8]);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 0);
  scroll->SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(rows[0]->CanvasRect().Max().y, 150);
}

TEST_F(UIScrollViewTest, ShortContentStaysAtTheTop) {
  content->size = {200, 120};
  // The content is still centred at -300, so with the new size its top would be at -240. Even a
  // scroll by nothing applies the limits.
  scroll->ScrollBy({0, 0});
  EXPECT_FLOAT_EQ(ContentTop(), 150);
  scroll->ScrollBy({0, 200});
  EXPECT_FLOAT_EQ(ContentTop(), 150);
  scroll->SetNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(ContentTop(), 150);
}

TEST_F(UIScrollViewTest, HorizontalViewClampsSideways) {
  scroll->vertical = false;
  scroll->horizontal = true;
  content->size = {600, 300};
  scroll->SetNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(content->CanvasRect().x, -100);
  // The content is 400 units wider than the viewport, so the move stops at -400.
  scroll->ScrollBy({-1000, 0});
  EXPECT_FLOAT_EQ(content->CanvasRect().Max().x, 100);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().x, 1);
}

}  // namespace
}  // namespace Engine
