/*
 * Checks the camera's conversions between window, world and canvas coordinates, and the parsing of
 * hex colours. The camera tests set a window size first, since the viewport and the mappings
 * depend on it, then compare mapped points within a small tolerance. One table of window shapes
 * drives both the corner test and the round-trip test, so a new row is covered by both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Color.h"

using namespace Engine;

namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kEps) << what;
  EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

// Width and height are drawable pixels, so density does not scale the expected viewport: 1080 x
// 1920 at density 2 still fills the whole 1080 x 1920.
struct WindowCase {
  const char* name;
  int width, height;
  float density;
  Rect viewport;  // expected, screen pixels
};

// The play field keeps its 9:16 shape and is centred, with bars on the longer side. For 720 x 1600
// the height is 720 * 16 / 9 = 1280, leaving (1600 - 1280) / 2 = 160 above. The 1201 row expects a
// half-pixel offset, so the viewport must not be rounded.
const WindowCase kWindows[] = {
    {"exact", 540, 960, 1.0f, {0, 0, 540, 960}},
    {"exact high-dpi", 1080, 1920, 2.0f, {0, 0, 1080, 1920}},
    {"tall phone", 720, 1600, 1.0f, {0, 160, 720, 1280}},
    {"tall odd", 540, 1201, 1.0f, {0, 120.5f, 540, 960}},
    {"wide desktop", 1920, 1080, 1.0f, {656.25f, 0, 607.5f, 1080}},
    {"square", 800, 800, 1.0f, {175, 0, 450, 800}},
};

}  // namespace

TEST(Camera, LetterboxesIntoAnyWindowAndMapsTheCornersOfThePlayField) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.name);
    Camera cam;
    cam.SetWindowSize(c.width, c.height, c.density);
    Rect v = cam.Viewport();
    EXPECT_NEAR(v.x, c.viewport.x, kEps);
    EXPECT_NEAR(v.y, c.viewport.y, kEps);
    EXPECT_NEAR(v.width, c.viewport.width, kEps);
    EXPECT_NEAR(v.height, c.viewport.height, kEps);
    EXPECT_NEAR(v.width / v.height, Camera::kAspect, 1e-4f);

    // World: 7.2 x 12.8 units, y up; screen: y down from the top-left.
    ExpectNear(cam.WorldToScreen({0, 0}), v.Center(), "world centre");
    ExpectNear(cam.WorldToScreen({-3.6f, 6.4f}), v.Min(), "world top-left");
    ExpectNear(cam.WorldToScreen({3.6f, -6.4f}), v.Max(), "world bottom-right");
    // Canvas: 540 x 960 units, origin at the centre, y up, over the same viewport.
    ExpectNear(cam.CanvasToScreen(Vector2{-270, 480}), v.Min(), "canvas top-left");
    ExpectNear(cam.CanvasToScreen(Vector2{270, -480}), v.Max(), "canvas bottom-right");
    // A canvas Rect starts at its lowest y, a screen Rect at its top. The conversion has to flip
    // the edges: canvas top -480 + 960 = 480 becomes v.y, and the height stays positive.
    Rect full = cam.CanvasToScreen(Rect{-270, -480, 540, 960});
    EXPECT_NEAR(full.x, v.x, kEps);
    EXPECT_NEAR(full.y, v.y, kEps);
    EXPECT_NEAR(full.width, v.width, kEps);
    EXPECT_NEAR(full.height, v.height, kEps);
  }
}

TEST(Camera, ScreenWorldAndCanvasRoundTrip) {
  // The last point lies outside the 7.2 x 12.8 field, so the conversions must extend past the
  // viewport without clamping.
  const Vector2 points[] = {{0, 0}, {1.25f, -3.5f}, {-3.6f, 6.4f}, {10, 20}};
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.name);
    Camera cam;
    cam.SetWindowSize(c.width, c.height, c.density);
    // Off the origin, so a conversion that ignored the camera position in one direction only would
    // fail the round trip.
    cam.position = {0.5f, -1.0f};
    for (Vector2 p : points) {
      ExpectNear(cam.ScreenToWorld(cam.WorldToScreen(p)), p, "world");
      ExpectNear(cam.WorldToScreen(cam.ScreenToWorld(p * 37)), p * 37, "screen via world");
      ExpectNear(cam.ScreenToCanvas(cam.CanvasToScreen(p * 50)), p * 50, "canvas");
    }
    // The camera's position is the world point at the viewport's centre; the canvas ignores it.
    ExpectNear(cam.WorldToScreen(cam.position), cam.Viewport().Center(), "position");
    ExpectNear(cam.ScreenToCanvas(cam.Viewport().Center()), {0, 0}, "canvas centre");
    // One world unit is 75 canvas units at every window size.
    ExpectNear(cam.WorldToCanvas(cam.position + Vector2{1, 1}), {75, 75}, "world to canvas");
  }
}

TEST(Camera, HighDensityWindowsConvertEventPointsToDrawablePixels) {
  Camera cam;
  cam.SetWindowSize(1080, 1920, 2.0f);
  Vector2 pixels = cam.PointsToPixels({270, 480});  // the middle of a 540 x 960 point window
  ExpectNear(pixels, {540, 960}, "pixels");
  // ScreenToWorld takes pixels, so event points must go through PointsToPixels first; passing
  // {270, 480} directly would miss the centre.
  ExpectNear(cam.ScreenToWorld(pixels), {0, 0}, "world");
  ExpectNear(cam.PixelsToPoints(pixels), {270, 480}, "points");
}

TEST(Camera, DegenerateWindowSizesStayFinite) {
  Camera cam;
  // Zero width, negative height and zero density together: the mapping must avoid dividing by
  // zero, and density falls back to 1.
  cam.SetWindowSize(0, -5, 0.0f);
  Vector2 w = cam.ScreenToWorld({0, 0});
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
  EXPECT_EQ(cam.PixelDensity(), 1.0f);
}

TEST(Color, ParsesHexFromDataFilesAndRejectsTheRest) {
  Color c;
  ASSERT_TRUE(Color::Parse("#FF8000", c));
  EXPECT_EQ(c, Color(0xFF8000));
  EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6f);
  // The leading # is optional, lower case is accepted, and an eight-digit value carries alpha in
  // its last pair: 80 is 128 of 255.
  ASSERT_TRUE(Color::Parse("00ff0080", c));
  EXPECT_NEAR(c.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(c.g, 1.0f);
  for (const char* bad : {"", "#", "#FFF", "#GG0000", "#FF00000", "red"}) {
    // Starts from a known colour to show that a failed parse leaves the output as it was.
    Color untouched = Color::Red();
    EXPECT_FALSE(Color::Parse(bad, untouched)) << bad;
    EXPECT_EQ(untouched, Color::Red()) << bad;
  }
}
