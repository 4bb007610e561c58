#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/sdl/GlyphWarmer.h"
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/TextCache.h"
#include "tests/platform/sdl/SoftwareTarget.h"

using namespace Engine;

namespace {

// The coverage of a label's texture copied alone onto a cleared target.
std::vector<int> CoverageOf(SoftwareTarget& target, const TextCache::Label& label) {
  SDL_SetRenderDrawColor(target.Renderer(), 0, 0, 0, 0);
  SDL_RenderClear(target.Renderer());
  SDL_Rect at{0, 0, label.width, label.height};
  SDL_RenderCopy(target.Renderer(), label.texture, nullptr, &at);
  std::vector<int> coverage;
  for (int y = 0; y < label.height; ++y)
    for (int x = 0; x < label.width; ++x) coverage.push_back(target.Pixel(x, y).a);
  return coverage;
}

// A label cache whose glyphs are made on a warmer's worker.
struct WarmedCache : ::testing::Test {
  WarmedCache() { cache.SetWarmer(&warmer); }

  SoftwareTarget target{400, 120};
  GlyphWarmer warmer{DefaultFontPath()};
  TextCache cache{target.Renderer(), DefaultFontPath()};
};

TEST(GlyphWarmer, ALabelInNewGlyphsWaitsForTheWorkerAndThenIsTheSameAsOneMadeAtOnce) {
  SoftwareTarget target(400, 120);
  GlyphWarmer warmer(DefaultFontPath());
  ASSERT_TRUE(warmer.Available());
  TextCache warmed(target.Renderer(), DefaultFontPath());
  warmed.SetWarmer(&warmer);
  EXPECT_TRUE(warmed.Get("WAVE 3/7:", 40, 3).pending);
  EXPECT_EQ(warmed.Get("WAVE 3/7:", 40, 3).texture, nullptr);
  warmer.WaitUntilIdle();
  warmed.EndFrame();
  const TextCache::Label& label = warmed.Get("WAVE 3/7:", 40, 3);
  ASSERT_FALSE(label.pending);
  ASSERT_NE(label.texture, nullptr);
  EXPECT_EQ(warmed.GlyphRenders(), 0) << "every glyph came from the worker";

  TextCache alone(target.Renderer(), DefaultFontPath());
  const TextCache::Label& same = alone.Get("WAVE 3/7:", 40, 3);
  ASSERT_EQ(label.width, same.width);
  ASSERT_EQ(label.height, same.height);
  EXPECT_EQ(CoverageOf(target, label), CoverageOf(target, same));
}

// Once a face has been asked for, its printable ASCII follows: a counter's next value, or the
// next label in that size, is made the frame it is asked for.
TEST_F(WarmedCache, TheNextLabelInAWarmedFaceIsMadeTheFrameItIsAskedFor) {
  EXPECT_TRUE(cache.Get("Score: 0", 26, 2).pending);
  warmer.WaitUntilIdle();
  cache.EndFrame();
  for (const char* next : {"Score: 0", "Score: 1250", "Coins: 98", "PAUSED!"}) {
    const TextCache::Label& label = cache.Get(next, 26, 2);
    EXPECT_FALSE(label.pending) << next;
    EXPECT_NE(label.texture, nullptr) << next;
  }
  EXPECT_EQ(cache.GlyphRenders(), 0);
}

// A size left undrawn long enough is let go, labels and glyphs; back on screen (the next
// level's loading screen), it is warmed again rather than made in the frame.
TEST_F(WarmedCache, AFaceLetGoAndAskedForAgainIsWarmedAgain) {
  auto settle = [&] {
    warmer.WaitUntilIdle();
    cache.EndFrame(2);
  };
  EXPECT_TRUE(cache.Get("LOADING", 55, 4).pending);
  settle();
  EXPECT_FALSE(cache.Get("LOADING", 55, 4).pending);
  for (int frame = 0; frame < 4; ++frame) settle();
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_TRUE(cache.Get("LOADING", 55, 4).pending);
  settle();
  EXPECT_FALSE(cache.Get("LOADING", 55, 4).pending);
  EXPECT_EQ(cache.GlyphRenders(), 0);
}

TEST_F(WarmedCache, AFrameThatMustShowEveryLabelMakesItsGlyphsItself) {
  cache.SetWaitForGlyphs(true);
  const TextCache::Label& label = cache.Get("NEBULA", 82, 6);
  EXPECT_FALSE(label.pending);
  EXPECT_NE(label.texture, nullptr);
  EXPECT_GT(cache.GlyphRenders(), 0);
}

// An outlined label is drawn whole or not at all: never its fill without its stroke.
TEST(GlyphWarmer, ALabelWaitingForItsGlyphsIsNotDrawnAndThenIsDrawnWithItsOutline) {
  SoftwareTarget target(540, 960);
  SdlRenderer renderer(target.Renderer(), TestDataDir(), DefaultFontPath());
  GlyphWarmer warmer(DefaultFontPath());
  renderer.Text().SetWarmer(&warmer);
  DrawList list;
  list.Add(UiText{.text = "LOADING",
                  .rect = {-200, -50, 400, 100},
                  .fontSize = 64,
                  .color = Color::Green(),
                  .outlineWidth = 4,
                  .outlineColor = Color::Red()});
  auto count = [&] {
    int fill = 0, stroke = 0;
    for (int y = 0; y < target.Height(); y += 2)
      for (int x = 0; x < target.Width(); x += 2) {
        const SDL_Color c = target.Pixel(x, y);
        fill += c.g > 200 && c.r < 60;
        stroke += c.r > 200 && c.g < 60;
      }
    return std::pair{fill, stroke};
  };
  renderer.Present(list, target.camera);
  EXPECT_EQ(count(), std::pair(0, 0));
  warmer.WaitUntilIdle();
  renderer.Present(list, target.camera);
  const auto [fill, stroke] = count();
  EXPECT_GT(fill, 50);
  EXPECT_GT(stroke, 50);
}

// Without the worker (its font missing) labels are made as before, in the frame asking.
TEST(GlyphWarmer, AWarmerWithoutItsFontLeavesLabelsToBeMadeAtOnce) {
  SoftwareTarget target(400, 120);
  GlyphWarmer warmer("/nonexistent/Font.ttf");
  warmer.WaitUntilIdle();
  EXPECT_FALSE(warmer.Available());
  TextCache cache(target.Renderer(), DefaultFontPath());
  cache.SetWarmer(&warmer);
  const TextCache::Label& label = cache.Get("PLAY", 38, 3);
  EXPECT_FALSE(label.pending);
  EXPECT_NE(label.texture, nullptr);
}

}  // namespace
