/*
 * Draws small lists of world quads and UI images through an SdlRenderer onto a software target,
 * then reads pixels back to check where each item lands and in what colour. RendererTest holds the
 * target, renderer and list: a test fills the list, calls Draw, maps a world or canvas rectangle
 * to the screen through the camera and compares points given as fractions of it. Tables of cases
 * run through one such loop, clearing the list between pictures. Tests that go through several
 * window sizes, or compare two renderers, build their own local ones. Counts of geometry calls and
 * fitting steps check work that does not show in the pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/SdlRenderer.h"
#include "tests/platform/sdl/SoftwareTarget.h"
#include "tests/support/LogCapture.h"

using namespace Engine;

namespace {

// These two are the colours the fixture gives the list, written as bytes: 0x28 is 40 and 0x5A is
// 90. Change one side and the other must follow, or the checks for bars and background fail.
constexpr SDL_Color kBar{40, 40, 40, 255};
constexpr SDL_Color kBackground{0, 0, 90, 255};

// A point at a fraction of a screen rectangle, from its top-left corner.
Vector2 At(const Rect& r, float fx, float fy) { return {r.x + fx * r.width, r.y + fy * r.height}; }

struct Sample {
  float fx, fy;  // fraction of the item's rectangle on screen, from its top-left
  SDL_Color color;
};

class RendererTest : public ::testing::Test {
 protected:
  // The default size makes one canvas unit one pixel, so expected pixels can be worked out by
  // hand; LetterboxTest passes its window's size instead.
  explicit RendererTest(int width = 540, int height = 960)
      : target(width, height), renderer(target.Renderer(), TestDataDir(), DefaultFontPath()) {
    list.barColor = Color(0x282828);
    list.backgroundColor = Color(0x00005A);
  }

  // The list keeps its items after being drawn, so a test that draws several pictures must clear
  // it between them.
  void Draw() { renderer.Present(list, target.camera); }
  // A world quad's rectangle on screen, as drawn unturned.
  Rect OnScreen(const WorldQuad& q) const {
    // World y points up and screen y down, so the top-left corner is half the width to the left
    // and half the height towards +y. A quad of size 4 centred at (0.5, -1) has its corner at
    // (-1.5, 1).
    Vector2 topLeft = target.camera.WorldToScreen(q.center + Vector2{-q.size.x * 0.5f, q.size.y * 0.5f});
    float ppu = target.camera.PixelsPerUnit();
    return {topLeft.x, topLeft.y, q.size.x * ppu, q.size.y * ppu};
  }
  // A wrong sample does not end the loop, so one run reports each point that differs, with its
  // fractions.
  void ExpectSamples(const Rect& screen, const std::vector<Sample>& samples) {
    for (const Sample& s : samples)
      EXPECT_TRUE(HasColor(target.Pixel(At(screen, s.fx, s.fy)), s.color)) << "at " << s.fx << ", " << s.fy;
  }

  // The order matters: members are built as declared, and the renderer is made from the target's
  // SDL renderer. They are destroyed in reverse, so the renderer goes while its target still
  // exists.
  SoftwareTarget target;
  SdlRenderer renderer;
  DrawList list;
};

struct WindowCase {
  int width, height;
  SDL_Point inBar;  // a pixel outside the play field; {-1, -1}: no bars
};

// GetParam is static and gtest sets the parameter before it constructs the test, so the window's
// size can already be passed to the first base class here.
class LetterboxTest : public RendererTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  LetterboxTest() : RendererTest(GetParam().width, GetParam().height) {}
};

// Works out the expected pixels from the viewport and the scale alone, so the same checks hold in
// windows with and without bars.
TEST_P(LetterboxTest, AWorldRectAndAUiImageLandOnTheirPixels) {
  WorldQuad red{.shape = QuadShape::Rect, .center = {0, 0}, .size = {1, 1}, .color = Color::Red()};
  list.Add(red);
  Rect canvas{100, 200, 80, 40};
  list.Add(UiImage{.rect = canvas, .color = Color::Green()});
  Draw();

  Rect viewport = target.camera.Viewport();
  Vector2 middle = viewport.Center();
  EXPECT_TRUE(HasColor(target.Pixel(middle), kRed)) << "the world's centre is the play field's centre";
  float ppu = target.camera.PixelsPerUnit();
  // The unit square reaches 0.5 from its centre: 0.4 is inside and 0.6 outside, both a tenth of a
  // unit away from the edge pixels. The offsets are symmetrical, so the flip between world y and
  // screen y makes no difference.
  for (Vector2 d : {Vector2{0.4f, 0.4f}, Vector2{-0.4f, -0.4f}})
    EXPECT_TRUE(HasColor(target.Pixel(middle + d * ppu), kRed));
  for (Vector2 d : {Vector2{0.6f, 0}, Vector2{-0.6f, 0}, Vector2{0, 0.6f}, Vector2{0, -0.6f}})
    EXPECT_TRUE(HasColor(target.Pixel(middle + d * ppu), kBackground));

  // Canvas units scale with the play field's height: 960 canvas units from top to bottom.
  float s = viewport.height / 960.0f;
  // The canvas rectangle's centre is (100 + 80/2, 200 + 40/2) = (140, 220) from the middle, with y
  // up and so subtracted. In a 540 x 960 window s is 1 and the point is (270 + 140, 480 - 220) =
  // (410, 260).
  Vector2 uiCentre{middle.x + 140 * s, middle.y - 220 * s};
  EXPECT_TRUE(HasColor(target.Pixel(uiCentre), kGreen));
  // Half the image is 40 by 20 canvas units, so offsets of 35 and 15 are inside it, and the 45 and
  // 25 below are just outside.
  for (Vector2 d : {Vector2{-35, 15}, Vector2{35, -15}})
    EXPECT_TRUE(HasColor(target.Pixel(uiCentre + d * s), kGreen));
  for (Vector2 d : {Vector2{-45, 0}, Vector2{45, 0}, Vector2{0, 25}, Vector2{0, -25}})
    EXPECT_TRUE(HasColor(target.Pixel(uiCentre + d * s), kBackground));

  // The marker {-1, -1} skips this part in windows that the play field fills.
  if (GetParam().inBar.x >= 0) {
    EXPECT_TRUE(HasColor(target.Pixel(GetParam().inBar.x, GetParam().inBar.y), kBar));
    // Nothing spills into the bars, however large.
    list.Clear();
    list.Add(WorldQuad{.shape = QuadShape::Rect, .size = {100, 100}, .color = Color::Red()});
    list.Add(UiImage{.rect = {-2000, -2000, 4000, 4000}, .color = Color::Green()});
    Draw();
    EXPECT_TRUE(HasColor(target.Pixel(GetParam().inBar.x, GetParam().inBar.y), kBar));
    // Both oversized items cover the middle; the UI image is drawn over the world quad, so green
    // is what shows.
    EXPECT_TRUE(HasColor(target.Pixel(middle), kGreen));
  }
}

// One window wider than the play field, with bars at the sides, one taller, with a bar above, and
// two of the field's own shape, the second at twice the size.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(WindowCase{800, 600, {50, 300}}, WindowCase{540, 960, {-1, -1}},
                                           WindowCase{540, 1200, {270, 60}},
                                           WindowCase{1080, 1920, {-1, -1}}),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores in these names,
                           // hence the plain x between the numbers; each name must also be unique,
                           // so no window size may appear twice.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(RendererTest, ACanvasRectMapsToTheExpectedPixelsAtTheReferenceSize) {
  // 540 x 960: one canvas unit is one pixel, the canvas origin is the window's centre.
  list.Add(UiImage{.rect = {100, 200, 80, 40}, .color = Color::Green()});
  Draw();
  // Canvas x from 100 to 180 becomes columns 370 to 450 (270 added), and y from 200 to 240 becomes
  // rows 240 to 280 (taken from 480). These points are a pixel or two inside those edges, the next
  // four two pixels outside.
  for (SDL_Point p : {SDL_Point{371, 241}, SDL_Point{448, 278}})
    EXPECT_TRUE(HasColor(target.Pixel(p.x, p.y), kGreen)) << p.x << ", " << p.y;
  for (SDL_Point p : {SDL_Point{368, 260}, SDL_Point{452, 260}, SDL_Point{410, 238}, SDL_Point{410, 282}})
    EXPECT_TRUE(HasColor(target.Pixel(p.x, p.y), kBackground)) << p.x << ", " << p.y;
}

// The quad gives just the sprite and what is done to it; the test sets the centre and size. For
// scrolled or repeated art a sample's u is offset + repeat * fx, wrapped into 0 to 1: with offset
// 0.5 and repeat 2, fx 0.125 reads u 0.75, the blue half, and fx 0.375 reads 1.25, so 0.25, the
// red half.
struct QuadCase {
  const char* name;
  WorldQuad quad;
  std::vector<Sample> samples;
};

// halves.svg: red left, blue right. quarters.svg: red, blue on top; green, yellow below.
const QuadCase kQuadCases[] = {
    {"plain",
     {.sprite = "halves"},
     {{0.1f, 0.5f, kRed}, {0.4f, 0.5f, kRed}, {0.6f, 0.5f, kBlue}, {0.9f, 0.5f, kBlue}}},
    {"upright",
     {.sprite = "quarters"},
     {{0.25f, 0.25f, kRed}, {0.75f, 0.25f, kBlue}, {0.25f, 0.75f, kGreen}, {0.75f, 0.75f, kYellow}}},
    {"turned a quarter counter-clockwise",
     {.sprite = "quarters", .rotation = 90},
     {{0.25f, 0.25f, kBlue}, {0.75f, 0.25f, kYellow}, {0.25f, 0.75f, kRed}, {0.75f, 0.75f, kGreen}}},
    {"flipped in x",
     {.sprite = "quarters", .flipX = true},
     {{0.25f, 0.25f, kBlue}, {0.75f, 0.25f, kRed}, {0.25f, 0.75f, kYellow}, {0.75f, 0.75f, kGreen}}},
    {"flipped in y",
     {.sprite = "quarters", .flipY = true},
     {{0.25f, 0.25f, kGreen}, {0.75f, 0.25f, kYellow}, {0.25f, 0.75f, kRed}, {0.75f, 0.75f, kBlue}}},
    {"flipped both ways",
     {.sprite = "quarters", .flipX = true, .flipY = true},
     {{0.25f, 0.25f, kYellow}, {0.75f, 0.25f, kGreen}, {0.25f, 0.75f, kBlue}, {0.75f, 0.75f, kRed}}},
    // u runs 0.25 .. 1.25: the last quarter of the quad wraps round to the texture's left.
    {"scrolled a quarter in x",
     {.sprite = "halves", .uvOffset = {0.25f, 0}},
     {{0.05f, 0.5f, kRed},
      {0.2f, 0.5f, kRed},
      {0.3f, 0.5f, kBlue},
      {0.7f, 0.5f, kBlue},
      {0.8f, 0.5f, kRed},
      {0.95f, 0.5f, kRed}}},
    {"scrolled back a quarter in x",
     {.sprite = "halves", .uvOffset = {-0.25f, 0}},
     {{0.1f, 0.5f, kBlue}, {0.3f, 0.5f, kRed}, {0.7f, 0.5f, kRed}, {0.9f, 0.5f, kBlue}}},
    {"scrolled many turns",
     {.sprite = "halves", .uvOffset = {7.25f, 0}},
     {{0.1f, 0.5f, kRed}, {0.5f, 0.5f, kBlue}, {0.9f, 0.5f, kRed}}},
    {"scrolled half in y",
     {.sprite = "quarters", .uvOffset = {0, 0.5f}},
     {{0.25f, 0.25f, kGreen}, {0.75f, 0.25f, kYellow}, {0.25f, 0.75f, kRed}, {0.75f, 0.75f, kBlue}}},
    {"scrolled both ways",
     {.sprite = "quarters", .uvOffset = {0.5f, 0.5f}},
     {{0.25f, 0.25f, kYellow}, {0.75f, 0.25f, kGreen}, {0.25f, 0.75f, kBlue}, {0.75f, 0.75f, kRed}}},
    {"repeated twice across",
     {.sprite = "halves", .uvRepeat = {2, 1}},
     {{0.125f, 0.5f, kRed}, {0.375f, 0.5f, kBlue}, {0.625f, 0.5f, kRed}, {0.875f, 0.5f, kBlue}}},
    {"repeated and scrolled",
     {.sprite = "halves", .uvOffset = {0.5f, 0}, .uvRepeat = {2, 1}},
     {{0.125f, 0.5f, kBlue}, {0.375f, 0.5f, kRed}, {0.625f, 0.5f, kBlue}, {0.875f, 0.5f, kRed}}},
    {"flipped and scrolled half",
     {.sprite = "halves", .flipX = true, .uvOffset = {0.5f, 0}},
     {{0.25f, 0.5f, kRed}, {0.75f, 0.5f, kBlue}}},
    {"tinted",
     {.sprite = "quarters", .color = Color(0x00FF00)},
     {{0.25f, 0.25f, kBlack}, {0.25f, 0.75f, kGreen}, {0.75f, 0.75f, kGreen}}},
};

TEST_F(RendererTest, SpritesAreDrawnTurnedFlippedScrolledAndTinted) {
  for (const QuadCase& c : kQuadCases) {
    SCOPED_TRACE(c.name);
    // The table is const and shared, so the place and size go on a copy.
    WorldQuad q = c.quad;
    // Off the world's centre on both axes, so that a quad put in the wrong place shows up as well
    // as one drawn wrongly.
    q.center = {0.5f, -1.0f};
    // Square, because OnScreen ignores rotation: a square turned by 90 degrees still covers the
    // same rectangle, and the fractions keep their meaning.
    q.size = {4, 4};
    list.Clear();
    list.Add(q);
    Draw();
    ExpectSamples(OnScreen(q), c.samples);
  }
}

// Checks how many geometry calls a frame takes. Neighbouring quads that can share a call do, but
// the order of drawing comes first, so items are not regrouped to save calls.
TEST_F(RendererTest, QuadsOfOneTextureAreDrawnInOneBatch) {
  auto add = [&](const char* sprite, QuadShape shape, int i) {
    list.Add(
        WorldQuad{.sprite = sprite, .shape = shape, .center = {i * 0.05f - 3.0f, 0}, .size = {0.5f, 0.5f}});
  };
  for (int i = 0; i < 100; ++i) add("halves", QuadShape::Sprite, i);
  Draw();
  // The count covers the last frame drawn, not a running total: the later checks in this test
  // expect 2, 1 and 100 without resetting anything.
  EXPECT_EQ(renderer.GeometryCalls(), 1);

  list.Clear();
  for (int i = 0; i < 100; ++i) add("", QuadShape::Rect, i);
  // The discs come after the last rect, so each shape forms one unbroken run: two calls for 200
  // quads.
  for (int i = 0; i < 100; ++i) add("", QuadShape::Disc, i);
  Draw();
  EXPECT_EQ(renderer.GeometryCalls(), 2);

  // Scrolling splits a quad into parts; they stay in the same batch.
  list.Clear();
  // Offset 0.3 makes u run from 0.3 to 1.3, so each quad wraps and has to be cut where u passes 1,
  // at 0.7 of its width.
  for (int i = 0; i < 50; ++i)
    list.Add(WorldQuad{.sprite = "halves", .center = {i * 0.1f - 3.0f, 0}, .uvOffset = {0.3f, 0.6f}});
  Draw();
  EXPECT_EQ(renderer.GeometryCalls(), 1);

  // Alternating textures must keep their order, so each run is its own call.
  list.Clear();
  for (int i = 0; i < 100; ++i) add(i % 2 ? "halves" : "quarters", QuadShape::Sprite, i);
  Draw();
  EXPECT_EQ(renderer.GeometryCalls(), 100);
  // The last quad, i = 99, uses halves and is centred at x = 1.95 with half a width of 0.25. The
  // point at 2.15 is in its right half, which is blue.
  Vector2 last = target.camera.WorldToScreen({99 * 0.05f - 3.0f + 0.2f, 0.1f});
  EXPECT_TRUE(HasColor(target.Pixel(last), kBlue)) << "the last quad added is on top";
}

// The image gives just the fill or the corner radius; the test sets the rectangle and the colour.
struct FillCase {
  const char* name;
  UiImage image;
  std::vector<Sample> samples;
};

constexpr SDL_Color kBack = kBackground;

// A radial fill runs clockwise from the top. At 0.9 it stops at 324 degrees: the top-left corner,
// at 315, is already green, while (0.4, 0.05) lies about 347 degrees round and stays background.
// Amounts beyond the range are held to it, so 3 draws as full.
const FillCase kFillCases[] = {
    {"whole", {}, {{0.02f, 0.02f, kGreen}, {0.5f, 0.5f, kGreen}, {0.98f, 0.98f, kGreen}}},
    {"left to right",
     {.fillAmount = 0.25f, .fill = FillDirection::LeftToRight},
     {{0.05f, 0.5f, kGreen}, {0.2f, 0.5f, kGreen}, {0.3f, 0.5f, kBack}, {0.9f, 0.5f, kBack}}},
    {"right to left",
     {.fillAmount = 0.25f, .fill = FillDirection::RightToLeft},
     {{0.1f, 0.5f, kBack}, {0.7f, 0.5f, kBack}, {0.8f, 0.5f, kGreen}, {0.95f, 0.5f, kGreen}}},
    {"bottom to top",
     {.fillAmount = 0.25f, .fill = FillDirection::BottomToTop},
     {{0.5f, 0.1f, kBack}, {0.5f, 0.7f, kBack}, {0.5f, 0.8f, kGreen}, {0.5f, 0.95f, kGreen}}},
    {"top to bottom",
     {.fillAmount = 0.25f, .fill = FillDirection::TopToBottom},
     {{0.5f, 0.05f, kGreen}, {0.5f, 0.2f, kGreen}, {0.5f, 0.3f, kBack}, {0.5f, 0.9f, kBack}}},
    {"empty",
     {.fillAmount = 0, .fill = FillDirection::LeftToRight},
     {{0.02f, 0.5f, kBack}, {0.5f, 0.5f, kBack}}},
    {"overfull",
     {.fillAmount = 3, .fill = FillDirection::LeftToRight},
     {{0.02f, 0.5f, kGreen}, {0.98f, 0.5f, kGreen}}},
    {"radial quarter",
     {.fillAmount = 0.25f, .fill = FillDirection::Radial},
     {{0.75f, 0.25f, kGreen}, {0.25f, 0.25f, kBack}, {0.75f, 0.75f, kBack}, {0.25f, 0.75f, kBack}}},
    {"radial three quarters",
     {.fillAmount = 0.75f, .fill = FillDirection::Radial},
     {{0.75f, 0.25f, kGreen}, {0.75f, 0.75f, kGreen}, {0.25f, 0.75f, kGreen}, {0.25f, 0.25f, kBack}}},
    // The fan reaches into the corners it has passed, not only the inscribed polygon.
    {"radial nearly full",
     {.fillAmount = 0.9f, .fill = FillDirection::Radial},
     {{0.99f, 0.01f, kGreen},
      {0.99f, 0.99f, kGreen},
      {0.01f, 0.99f, kGreen},
      {0.01f, 0.01f, kGreen},
      {0.4f, 0.05f, kBack}}},
    {"rounded corners",
     {.cornerRadius = 20},
     {{0.005f, 0.01f, kBack}, {0.995f, 0.99f, kBack}, {0.005f, 0.5f, kGreen}, {0.5f, 0.01f, kGreen}}},
};

// The canvas rectangle is 200 units square, so a fraction of 0.05 is 10 units, and a straight fill
// of 0.25 ends at 50, between the samples at 0.2 and 0.3.
TEST_F(RendererTest, UiImagesFillInEachDirection) {
  const Rect canvas{-100, -100, 200, 200};
  for (const FillCase& c : kFillCases) {
    SCOPED_TRACE(c.name);
    UiImage image = c.image;
    image.rect = canvas;
    image.color = Color::Green();
    list.Clear();
    list.Add(image);
    Draw();
    ExpectSamples(target.camera.CanvasToScreen(canvas), c.samples);
  }
}

// Half a fill must show half of the art at its usual scale. Were the art squeezed into the filled
// half instead, its blue would start at 0.25 of the width and the sample at 0.45 would not be red.
TEST_F(RendererTest, FilledArtIsCutNotSquashed) {
  const Rect canvas{-100, -50, 200, 100};
  struct Case {
    FillDirection fill;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      {FillDirection::LeftToRight, {{0.05f, 0.5f, kRed}, {0.45f, 0.5f, kRed}, {0.55f, 0.5f, kBack}}},
      {FillDirection::RightToLeft, {{0.45f, 0.5f, kBack}, {0.55f, 0.5f, kBlue}, {0.95f, 0.5f, kBlue}}},
  };
  for (const Case& c : cases) {
    list.Clear();
    list.Add(UiImage{.sprite = "halves", .rect = canvas, .fillAmount = 0.5f, .fill = c.fill});
    Draw();
    ExpectSamples(target.camera.CanvasToScreen(canvas), c.samples);
  }
}

TEST_F(RendererTest, NineSliceKeepsTheBorderAtItsSize) {
  // frame.svg: 64 units, a red border 16 units wide round a blue middle. Stretched to 200 wide,
  // the border would be 50 wide; sliced, it stays 16.
  const Rect canvas{-100, -50, 200, 100};
  list.Add(UiImage{.sprite = "frame", .rect = canvas, .border = 16});
  Draw();
  Rect screen = target.camera.CanvasToScreen(canvas);
  // On the 200 by 100 image, (0.04, 0.08) is 8 units in from both edges, the middle of the 16 unit
  // border. The sample at 0.15 is 30 units in: past a border of 16, but still red if the border
  // had been stretched to 50.
  ExpectSamples(screen, {{0.04f, 0.08f, kRed},
                         {0.5f, 0.08f, kRed},
                         {0.96f, 0.92f, kRed},
                         {0.15f, 0.5f, kBlue},
                         {0.85f, 0.5f, kBlue},
                         {0.5f, 0.25f, kBlue}});
}

// At phone sizes a canvas unit is a fraction of a pixel, so the edges of an image's slices (and
// of a rounded rectangle's parts) fall between pixels: they must still meet, with no line of
// the background between them.
TEST(NineSliceTest, SlicesAndRoundedRectsMeetWithoutSeamsAtFractionalSizes) {
  // Each case has its own window size, so the target and renderer are built anew inside the loop.
  struct Case {
    int width, height;
    Rect canvas;
  };
  constexpr float kRadius = 22.0f;
  for (const Case& c :
       {Case{360, 560, {-100.3f, -50.6f, 200.7f, 100.9f}}, Case{390, 844, {-90.2f, 10.4f, 181.3f, 57.7f}},
        Case{540, 960, {-61.5f, -21.5f, 123.0f, 43.0f}}}) {
    for (const bool rounded : {false, true}) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                   (rounded ? " rounded" : " sliced"));
      SoftwareTarget target(c.width, c.height);
      SdlRenderer renderer(target.Renderer(), TestDataDir(), DefaultFontPath());
      DrawList list;
      list.backgroundColor = Color(0x00005A);
      if (rounded)
        list.Add(UiImage{.rect = c.canvas, .color = Color::Green(), .cornerRadius = kRadius});
      else
        list.Add(UiImage{.sprite = "frame", .rect = c.canvas, .border = 16});
      renderer.Present(list, target.camera);
      const Rect screen = target.camera.CanvasToScreen(c.canvas);
      // The rounded corners' own curves are left out: only what lies in the cross between them.
      const float corner = rounded ? kRadius * target.camera.PixelsPerCanvasUnit() : 0.0f;
      int seams = 0;
      // Starts a whole pixel in from the rounded-up edge and stops short of the far one, since the
      // outer edges fall between pixels and may rightly mix with the background. A top edge at
      // 10.4 is read from row 12.
      for (int y = static_cast<int>(std::ceil(screen.y)) + 1;
           y < static_cast<int>(screen.y + screen.height) - 1; ++y)
        for (int x = static_cast<int>(std::ceil(screen.x)) + 1;
             x < static_cast<int>(screen.x + screen.width) - 1; ++x) {
          // A pixel counts if it is clear of the corners in x or in y, which leaves out just the
          // four corner squares. With sliced art corner is 0 and the whole inner area counts. In
          // the 540 x 960 case the image is 43 tall and two radii are 44, so no row qualifies by y
          // and the columns between the corners do the checking.
          const bool inCross = (x > screen.x + corner && x < screen.x + screen.width - corner - 1) ||
                               (y > screen.y + corner && y < screen.y + screen.height - corner - 1);
          if (inCross && HasColor(target.Pixel(x, y), kBackground, 60)) ++seams;
        }
      EXPECT_EQ(seams, 0);
    }
  }
}

// Items added between PushClip and PopClip are cut to the clip; those added after it are not.
TEST_F(RendererTest, ClippedItemsStayInsideTheirClip) {
  list.PushClip({-50, -50, 100, 100});
  list.Add(UiImage{.rect = {-200, -200, 400, 400}, .color = Color::Green()});
  list.PopClip();
  list.Add(UiImage{.rect = {150, 150, 20, 20}, .color = Color::Red()});
  Draw();
  Rect clip = target.camera.CanvasToScreen(Rect{-50, -50, 100, 100});
  // The clip is 100 units wide, so -0.1 and 1.1 are 10 units outside it, yet well within the 400
  // unit image: the background there shows that the clip did the cutting.
  ExpectSamples(clip,
                {{0.05f, 0.05f, kGreen}, {0.95f, 0.95f, kGreen}, {-0.1f, 0.5f, kBack}, {1.1f, 0.5f, kBack}});
  EXPECT_TRUE(HasColor(target.Pixel(target.camera.CanvasToScreen(Vector2{160, 160})), kRed))
      << "items after the clip are drawn unclipped";
}

TEST_F(RendererTest, MissingArtIsDrawnMagentaAndTheRestStillDraws) {
  list.Add(WorldQuad{.sprite = "no_such_art", .center = {-1, 0}});
  list.Add(WorldQuad{.sprite = "halves", .center = {1, 0}});
  // Set up before Draw, because the missing art is met, and logged, while the frame is drawn.
  testsupport::LogCapture log;
  Draw();
  EXPECT_TRUE(log.Said("art 'no_such_art'"));
  EXPECT_TRUE(HasColor(target.Pixel(target.camera.WorldToScreen({-1, 0})), kMagenta));
  // A quarter of a unit left of the quad's centre is in the red half of halves: the missing sprite
  // before it did not stop the frame.
  EXPECT_TRUE(HasColor(target.Pixel(target.camera.WorldToScreen({0.75f, 0})), kRed));
}

}  // namespace

namespace {

// An opaque backdrop over the whole play field hides what is under it, so it is drawn without
// blending and nothing under it: the picture is the same, the bars stay, a translucent one
// still shows the background colour through, and the art blends again for later sprites.
TEST(OpaqueBackdropTest, HidesOnlyWhatItCoversAndLooksTheSame) {
  struct Case {
    int width, height;
    Uint8 alpha;
    SDL_Point inBar;  // {-1, -1}: no bars
  };
  for (const Case& c :
       {Case{540, 960, 255, {-1, -1}}, Case{800, 600, 255, {50, 300}}, Case{540, 960, 128, {-1, -1}}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " alpha " +
                 std::to_string(c.alpha));
    SoftwareTarget target(c.width, c.height);
    SdlRenderer renderer(target.Renderer(), TestDataDir(), DefaultFontPath());
    DrawList list;
    list.barColor = Color(0x282828);
    list.backgroundColor = Color(0x00005A);
    const Rect field = target.camera.WorldBounds();
    Color tint = Color::White();
    tint.a = c.alpha / 255.0f;
    // A fifth larger than the field on both axes, so it covers the viewport to its edges. Being
    // centred, it still changes from red to blue at the middle, which puts 0.2 of the width in red
    // and 0.8 in blue.
    list.Add(WorldQuad{.sprite = "halves",
                       .center = {field.x + field.width / 2, field.y + field.height / 2},
                       .size = {field.width * 1.2f, field.height * 1.2f},
                       .color = tint});
    // Uses the backdrop's own texture straight after it, in the same frame, so it needs that
    // texture's blending back. It spans a tenth of the field at the centre, away from the samples
    // taken 5 pixels below the top.
    list.Add(WorldQuad{.sprite = "halves",
                       .center = {field.x + field.width / 2, field.y + field.height / 2},
                       .size = {field.width * 0.1f, field.height * 0.1f},
                       .rotation = 45});
    renderer.Present(list, target.camera);
    const Rect view = target.camera.Viewport();
    const SDL_Color left =
        target.Pixel(static_cast<int>(view.x + view.width * 0.2f), static_cast<int>(view.y + 5));
    const SDL_Color right =
        target.Pixel(static_cast<int>(view.x + view.width * 0.8f), static_cast<int>(view.y + 5));
    if (c.alpha == 255) {
      EXPECT_TRUE(HasColor(left, kRed));
      EXPECT_TRUE(HasColor(right, kBlue));
    } else {
      // An alpha of 128/255 is about 0.502: red gives 255 * 0.502 = 128, and the background's blue
      // keeps 90 * 0.498, about 45.
      EXPECT_NEAR(left.r, 128, 3);
      EXPECT_NEAR(left.b, 45, 3);  // half the background's blue
    }
    if (c.inBar.x >= 0) {
      EXPECT_TRUE(HasColor(target.Pixel(c.inBar.x, c.inBar.y), kBar));
    }
    // Starts as the mode that must not be found, so a query that fails and leaves it untouched
    // fails the test too.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(renderer.Art().Get("halves").texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
  }
}

}  // namespace

namespace {

// Opaque art over the whole viewport in the UI (a loading screen's backdrop) hides the world
// and the UI before it, while what comes after it is still drawn; translucent or clipped
// art hides nothing.
TEST(OpaqueBackdropTest, AUiBackdropHidesWhatIsBeforeItAndNotWhatIsAfter) {
  struct Case {
    Uint8 alpha;
    bool clipped;
    bool hides;
  };
  for (const Case& c : {Case{255, false, true}, Case{128, false, false}, Case{255, true, false}}) {
    SCOPED_TRACE("alpha " + std::to_string(c.alpha) + (c.clipped ? " clipped" : ""));
    SoftwareTarget target(540, 960);
    SdlRenderer renderer(target.Renderer(), TestDataDir(), DefaultFontPath());
    DrawList list;
    const Rect field = target.camera.WorldBounds();
    // The world is plain green over the whole field, so any green at the corner comes from under
    // the backdrop.
    list.Add(WorldQuad{.shape = QuadShape::Rect,
                       .center = {field.x + field.width / 2, field.y + field.height / 2},
                       .size = {field.width, field.height},
                       .color = Color::Green()});
    Color tint = Color::White();
    tint.a = c.alpha / 255.0f;
    // The clip is exactly the image's rectangle and cuts nothing off; it is there to make the
    // image a clipped item.
    if (c.clipped) list.PushClip({-2000, -2000, 4000, 4000});
    list.Add(UiImage{.sprite = "halves", .rect = {-2000, -2000, 4000, 4000}, .color = tint});
    if (c.clipped) list.PopClip();
    list.Add(UiImage{.rect = {100, 200, 80, 40}, .color = Color::Yellow()});
    renderer.Present(list, target.camera);
    const SDL_Color corner = target.Pixel(5, 5);
    if (c.hides) {
      EXPECT_TRUE(HasColor(corner, kRed));
    } else if (!c.clipped) {
      // At alpha 128 about half of the world's green remains, 255 * 0.498 = 127, well above 60.
      EXPECT_GT(corner.g, 60);  // the world shows through
    }
    // This image was added after the backdrop, so its yellow must show in each of the three cases,
    // whether or not the backdrop hides what came before.
    const Rect over = target.camera.CanvasToScreen(Rect{100, 200, 80, 40});
    EXPECT_TRUE(HasColor(
        target.Pixel(static_cast<int>(over.x + over.width / 2), static_cast<int>(over.y + over.height / 2)),
        kYellow));
  }
}

}  // namespace

namespace {

// Under a loading screen's backdrop, the world's own backdrop (the same art at another size)
// is fitted ahead once the frames under it have gone quiet: the frame the screen goes away
// fits nothing, and draws what a renderer that never showed the screen draws.
TEST(OpaqueBackdropTest, TheWorldsBackdropIsFittedAheadUnderAUiBackdrop) {
  SoftwareTarget target(540, 960);
  SdlRenderer renderer(target.Renderer(), TestDataDir(), DefaultFontPath());
  const Rect field = target.camera.WorldBounds();
  const Vector2 centre{field.x + field.width / 2, field.y + field.height / 2};
  // The two lists hold the same world quads; loading adds a UI image of the same art, 800 by 1200
  // canvas units, enough to cover the 540 by 960 window. One sprite is thus wanted at two sizes.
  DrawList world;
  world.Add(
      WorldQuad{.sprite = "quarters", .center = centre, .size = {field.width * 1.2f, field.height * 1.1f}});
  world.Add(WorldQuad{.sprite = "halves", .center = centre, .size = {1, 1}, .rotation = 30});
  DrawList loading;
  loading.Add(
      WorldQuad{.sprite = "quarters", .center = centre, .size = {field.width * 1.2f, field.height * 1.1f}});
  loading.Add(WorldQuad{.sprite = "halves", .center = centre, .size = {1, 1}, .rotation = 30});
  loading.Add(UiImage{.sprite = "quarters", .rect = {-400, -600, 800, 1200}});

  // Ten quiet frames, then a strip's texture or its drawing a frame: six strips here.
  for (int frame = 0; frame < 30; ++frame) renderer.Present(loading, target.camera);
  const int steps = renderer.Art().FitSteps();
  renderer.Present(world, target.camera);
  // An unchanged count means that the frame showing the world fitted nothing itself.
  EXPECT_EQ(renderer.Art().FitSteps(), steps) << "fitted under the loading screen";
  renderer.Present(loading, target.camera);
  EXPECT_EQ(renderer.Art().FitSteps(), steps) << "and the screen's own size is still fitted";

  // The loading screen was drawn last, so the world is drawn again before its pixels are compared.
  renderer.Present(world, target.camera);
  SoftwareTarget fresh(540, 960);
  SdlRenderer direct(fresh.Renderer(), TestDataDir(), DefaultFontPath());
  direct.Present(world, fresh.camera);
  int differing = 0;
  for (int y = 0; y < 960; y += 7)
    for (int x = 0; x < 540; x += 7) {
      const SDL_Color a = target.Pixel(x, y), b = fresh.Pixel(x, y);
      // Compared exactly, with no tolerance: fitting ahead must give the very pixels that fitting
      // on demand gives. Reading each seventh row and column keeps the loop to 138 * 78 points.
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_EQ(differing, 0);
}

}  // namespace
