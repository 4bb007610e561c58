#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/TextCache.h"
#include "tests/platform/sdl/SoftwareTarget.h"

using namespace Engine;

namespace {

class TextCacheTest : public ::testing::Test {
 protected:
  TextCacheTest() : renderer(target.Renderer(), TestDataDir(), DefaultFontPath()) {}

  void DrawFrame(const std::string& label, float fontSize = 32.0f, float outline = 0.0f) {
    list.Clear();
    if (!label.empty())
      list.Add(
          UiText{.text = label, .rect = {-200, 0, 400, 60}, .fontSize = fontSize, .outlineWidth = outline});
    renderer.Present(list, target.camera);
  }

  SoftwareTarget target{540, 960};
  SdlRenderer renderer;
  DrawList list;
};

TEST_F(TextCacheTest, ALabelDrawnFrameAfterFrameIsRenderedOnce) {
  for (int frame = 0; frame < 200; ++frame) DrawFrame("Score 120");
  EXPECT_EQ(renderer.Text().Renders(), 1);
  EXPECT_EQ(renderer.Text().Size(), 1u);
}

TEST_F(TextCacheTest, ChangedTextSizeOrOutlineRendersAgain) {
  DrawFrame("Score 120");
  DrawFrame("Score 125");
  EXPECT_EQ(renderer.Text().Renders(), 2);
  DrawFrame("Score 125", 48.0f);
  EXPECT_EQ(renderer.Text().Renders(), 3);
  // An outlined label is the fill plus its stroke; the fill at that size is already kept.
  DrawFrame("Score 125", 48.0f, 3.0f);
  EXPECT_EQ(renderer.Text().Renders(), 4);
  DrawFrame("Score 125", 48.0f, 3.0f);
  EXPECT_EQ(renderer.Text().Renders(), 4);
}

TEST_F(TextCacheTest, AWindowResizeRendersLabelsAtTheNewPixelSize) {
  DrawFrame("Level 3");
  target.camera.SetWindowSize(1080, 1920);
  DrawFrame("Level 3");
  EXPECT_EQ(renderer.Text().Renders(), 2);
}

TEST_F(TextCacheTest, LabelsNotDrawnForTheirAgeAreFreedAndRenderedAfreshWhenBack) {
  DrawFrame("Paused");
  const int maxAge = 120;  // SdlRenderer's frame budget for an unused label
  for (int frame = 0; frame < maxAge - 1; ++frame) DrawFrame("");
  EXPECT_EQ(renderer.Text().Size(), 1u) << "still within its age";
  DrawFrame("");
  EXPECT_EQ(renderer.Text().Size(), 0u);
  DrawFrame("Paused");
  EXPECT_EQ(renderer.Text().Renders(), 2);
}

TEST_F(TextCacheTest, ALabelKeptInUseIsNeverFreedWhileOthersComeAndGo) {
  for (int frame = 0; frame < 400; ++frame) {
    list.Clear();
    list.Add(UiText{.text = "Coins", .rect = {-200, 0, 400, 60}});
    list.Add(UiText{.text = std::to_string(frame), .rect = {-200, -100, 400, 60}});
    renderer.Present(list, target.camera);
  }
  EXPECT_EQ(renderer.Text().Renders(), 401);
  EXPECT_EQ(renderer.Text().Size(), 1u + 120u) << "the counter's old labels are freed";
}

TEST_F(TextCacheTest, TheLabelIsDrawnInItsColourInsideItsBox) {
  list.Add(UiText{.text = "MMMM", .rect = {-200, -50, 400, 100}, .fontSize = 80, .color = Color::Green()});
  renderer.Present(list, target.camera);
  Rect box = target.camera.CanvasToScreen(Rect{-200, -50, 400, 100});
  int inside = 0, outside = 0;
  for (int y = 0; y < target.Height(); y += 2)
    for (int x = 0; x < target.Width(); x += 2) {
      SDL_Color c = target.Pixel(x, y);
      if (c.g < 200) continue;
      EXPECT_LT(c.r, 40);
      bool in = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

// A label drawn at its own size lands on whole pixels and needs no filtering, the cheapest
// copy for a software renderer; one shrunk to fit its box is filtered from then on.
TEST_F(TextCacheTest, ALabelAtItsSizeIsCopiedUnfilteredAndOneShrunkToFitIsFiltered) {
  list.Add(UiText{.text = "MMMM", .rect = {-200, -50, 400, 100}, .fontSize = 32});
  list.Add(UiText{.text = "WWWWWWWWWWWW", .rect = {-50, 100, 100, 100}, .fontSize = 80});
  for (int frame = 0; frame < 2; ++frame) renderer.Present(list, target.camera);
  auto mode = [&](const std::string& text, float fontSize) {
    const int pixels = static_cast<int>(std::lround(fontSize * target.camera.PixelsPerCanvasUnit() / 1.17f));
    SDL_ScaleMode m = SDL_ScaleModeBest;
    SDL_GetTextureScaleMode(renderer.Text().Get(text, pixels, 0).texture, &m);
    return m;
  };
  EXPECT_EQ(mode("MMMM", 32), SDL_ScaleModeNearest);
  EXPECT_EQ(mode("WWWWWWWWWWWW", 80), SDL_ScaleModeLinear);
  EXPECT_EQ(renderer.Text().Renders(), 2) << "no label was rendered again";
}

TEST(TextCache, AMissingFontIsReportedOnceAndDrawsNothing) {
  SoftwareTarget target{64, 64};
  int errors = 0;
  Log::SetSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  {
    TextCache cache(target.Renderer(), "/nonexistent/Font.ttf");
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(cache.Get("Play", 20 + i, 0).texture, nullptr);
      cache.EndFrame();
    }
  }
  Log::SetSink({});
  EXPECT_EQ(errors, 1);
}

}  // namespace

TEST(TextWrap, ALongWrappedLabelBreaksIntoLinesNoWiderThanItsBox) {
  SoftwareTarget target{540, 960};
  TextCache cache(target.Renderer(), DefaultFontPath());
  const std::string tip = "Tips:ANOTHER WEAPON BONUS SWAPS WEAPONS, KEEPS THE LEVEL.";
  const TextCache::Label& line = cache.Get(tip, 22, 0);
  const int lineHeight = line.height;
  ASSERT_GT(line.width, 480);
  const TextCache::Label& wrapped = cache.Get(tip, 22, 0, 480);
  EXPECT_LE(wrapped.width, 480);
  EXPECT_GE(wrapped.height, 2 * lineHeight - 2);
  EXPECT_EQ(cache.Renders(), 2) << "wrapped and single-line labels are kept apart";
}

// The stroke of a wrapped label is the fill grown by the outline on every side: broken at the
// same words, or a word would show twice (once in the fill's line, once in the stroke's).
TEST_F(TextCacheTest, AWrappedOutlineBreaksAtTheSameWordsAsItsFill) {
  const std::string tips[] = {"TIPS:LET GO OF THE SHIP AND THE WHOLE GAME SLOWS DOWN WHILE YOU PICK YOUR WAY",
                              "TIPS:A ROCKET CLEARS EVERY ENEMY SHOT ON SCREEN AND HITS EVERY BIRD",
                              "TIPS:COINS BUY WEAPON POWER AND A LONGER MAXIMUM WEAPON IN THE SHOP",
                              "TIPS:BOSSES CHANGE THEIR ATTACK WHEN THEIR HEALTH RUNS LOW: KEEP MOVING"};
  for (const std::string& tip : tips)
    for (int width : {300, 380, 460, 500})
      for (int outline : {1, 2, 3}) {
        const TextCache::Label& fill = renderer.Text().Get(tip, 26, 0, width);
        const TextCache::Label& stroke = renderer.Text().Get(tip, 26, outline, width);
        EXPECT_EQ(stroke.height, fill.height + 2 * outline) << tip << " at " << width << ", " << outline;
        EXPECT_EQ(stroke.width, fill.width + 2 * outline) << tip << " at " << width << ", " << outline;
      }
}

// Labels of many sizes and outlines share one font: each is the same as a label rendered by a
// cache that never rendered another, whatever came before it.
TEST(TextCache, ALabelIsTheSameWhateverSizesAndOutlinesCameBeforeIt) {
  struct Case {
    const char* text;
    int size, outline, wrap;
  };
  const Case cases[] = {{"NEBULA", 82, 6, 0}, {"0", 31, 0, 0},         {"WAVE 1/7:", 40, 3, 0},
                        {"0", 31, 2, 0},      {"Score: 12", 21, 0, 0}, {"TIPS FOR A LONG LINE", 17, 1, 90},
                        {"NEBULA", 82, 0, 0}, {"3", 26, 2, 0}};
  SoftwareTarget target(512, 256);
  TextCache shared(target.Renderer(), DefaultFontPath());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.size) + " " + std::to_string(c.outline));
    const TextCache::Label& label = shared.Get(c.text, c.size, c.outline, c.wrap);
    TextCache fresh(target.Renderer(), DefaultFontPath());
    const TextCache::Label& alone = fresh.Get(c.text, c.size, c.outline, c.wrap);
    ASSERT_NE(label.texture, nullptr);
    ASSERT_EQ(label.width, alone.width);
    ASSERT_EQ(label.height, alone.height);
    SoftwareTarget a(label.width, label.height), b(label.width, label.height);
    SDL_RenderCopy(a.Renderer(), label.texture, nullptr, nullptr);
    SDL_RenderCopy(b.Renderer(), alone.texture, nullptr, nullptr);
    int different = 0;
    for (int y = 0; y < label.height; ++y)
      for (int x = 0; x < label.width; ++x) {
        SDL_Color p = a.Pixel(x, y), q = b.Pixel(x, y);
        different += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
      }
    EXPECT_EQ(different, 0);
  }
}

// A label is put together from glyphs kept one by one: it must look as the font engine draws
// the whole string, the same size and the same coverage, give or take the rounding of where a
// glyph starts, and broken into the same lines.
TEST(TextCache, ALabelPutTogetherFromGlyphsLooksAsTheFontDrawsTheWholeString) {
  struct Case {
    const char* text;
    int size, outline, wrap;
  };
  const Case cases[] = {{"NEBULA", 82, 6, 0},
                        {"Score: 3", 26, 0, 0},
                        {"Score: 3", 26, 2, 0},
                        {"WAVE 1/7:", 44, 3, 0},
                        {"MORE GAMES", 22, 2, 0},
                        {"jump, quick fox", 30, 0, 0},
                        {"Map: 10", 21, 2, 0},
                        {"Tips:HALF A FINISHED LEVEL'S SCORE BECOMES COINS.", 22, 0, 480},
                        {"Tips:HALF A FINISHED LEVEL'S SCORE BECOMES COINS.", 22, 2, 480}};
  if (!TTF_WasInit()) TTF_Init();
  TTF_Font* font = TTF_OpenFont(DefaultFontPath().c_str(), 20);
  ASSERT_NE(font, nullptr);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.size) + " " + std::to_string(c.outline));
    TTF_SetFontSize(font, c.size);
    TTF_SetFontOutline(font, c.outline);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = c.wrap > 0
                             ? TTF_RenderUTF8_Blended_Wrapped(font, c.text, white, c.wrap + 2 * c.outline)
                             : TTF_RenderUTF8_Blended(font, c.text, white);
    ASSERT_NE(drawn, nullptr);
    SDL_Surface* whole = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    ASSERT_NE(whole, nullptr);
    auto theirs = [&](int x, int y) -> int {
      if (x < 0 || y < 0 || x >= whole->w || y >= whole->h) return 0;
      return static_cast<const Uint8*>(whole->pixels)[y * whole->pitch + x * 4 + 3];
    };
    SoftwareTarget ours(whole->w + 4, whole->h);
    TextCache cache(ours.Renderer(), DefaultFontPath());
    const TextCache::Label& label = cache.Get(c.text, c.size, c.outline, c.wrap);
    ASSERT_NE(label.texture, nullptr);
    EXPECT_NEAR(label.width, whole->w, 2);
    EXPECT_EQ(label.height, whole->h);
    SDL_Rect at{0, 0, label.width, label.height};
    SDL_RenderCopy(ours.Renderer(), label.texture, nullptr, &at);
    // Coverage compared over a pixel either way along the row: glyphs may start a pixel apart.
    // A wrapped line is centred without the space it broke at, where the font centres it with
    // that space: there each row's coverage is compared as a whole.
    long total = 0, off = 0;
    for (int y = 0; y < ours.Height(); ++y) {
      long rowOurs = 0, rowTheirs = 0;
      for (int x = 0; x < ours.Width(); ++x) {
        const int a = ours.Pixel(x, y).a;
        int nearest = 255;
        for (int dx = -1; dx <= 1; ++dx) nearest = std::min(nearest, std::abs(a - theirs(x + dx, y)));
        total += theirs(x, y);
        off += c.wrap > 0 ? 0 : nearest;
        rowOurs += a;
        rowTheirs += theirs(x, y);
      }
      if (c.wrap > 0) off += std::abs(rowOurs - rowTheirs);
    }
    EXPECT_GT(total, 0);
    EXPECT_LT(static_cast<double>(off), 0.05 * static_cast<double>(total));
    SDL_FreeSurface(whole);
  }
  TTF_CloseFont(font);
}
