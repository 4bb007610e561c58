/*
 * Runs ArtCache on a software renderer and checks what it draws, reports and reuses. Each test
 * gets a fresh fixture: a 64 by 64 target, a cache on the test art folder, and a log sink that
 * collects error messages. A test asks the cache for textures with Get, Fitted or FitAhead, then
 * draws them onto the target or reads them back to compare colours. Reuse does not show in the
 * pixels, so the counters Rasterisations and FitSteps are compared before and after a call
 * instead. Tests that need files of their own write them to a temporary folder and delete it at
 * the end.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/SvgHeader.h"
#include "platform/sdl/ArtCache.h"
#include "tests/platform/sdl/SoftwareTarget.h"
#include "tests/support/TempName.h"

using namespace Engine;

namespace {

// The members are destroyed in reverse order, so the cache goes before the target whose renderer
// it draws with. Keep target declared above art, which also needs the renderer when it is
// constructed.
class ArtCacheTest : public ::testing::Test {
 protected:
  // The sink holds this and appends to errors. It is set in the body, after every member is
  // constructed, so errors logged while the cache itself is being built are not collected.
  ArtCacheTest() {
    Log::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error) errors.emplace_back(message);
    });
  }
  // Takes the sink away while errors still exists, because a destructor's body runs before the
  // members are destroyed. Without this a later message would be appended to a dead vector.
  ~ArtCacheTest() override { Log::SetSink({}); }

  static SDL_Point TextureSize(SDL_Texture* texture) {
    SDL_Point size{0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
  }
  // The texture's colour at (u, v), drawn whole onto the target.
  SDL_Color Sample(SDL_Texture* texture, float u, float v) {
    // Stretching the texture over the whole target makes u and v fractions of the art, whatever
    // the texture's own size: (0.25, 0.5) reads pixel (16, 32) of 64 by 64. Both must stay below 1
    // to land inside. The copy uses the texture's own blend mode, so earlier contents of the
    // target show through clear pixels.
    SDL_Rect all{0, 0, target.Width(), target.Height()};
    SDL_RenderCopy(target.Renderer(), texture, nullptr, &all);
    return target.Pixel(static_cast<int>(u * target.Width()), static_cast<int>(v * target.Height()));
  }

  SoftwareTarget target{64, 64};
  ArtCache art{target.Renderer(), TestDataDir() + "/art"};
  std::vector<std::string> errors;
};

TEST_F(ArtCacheTest, ArtIsRasterisedOnceAtItsScale) {
  // The scale is set before the first Get, so the art is drawn once, straight at 2.0. The natural
  // size stays 64 while the texture is 64 * 2 = 128 pixels a side.
  art.SetScale(2.0f);
  const ArtCache::Art& first = art.Get("halves");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(art.Get("halves").texture, first.texture);
  EXPECT_EQ(art.Rasterisations(), 1);
  EXPECT_EQ(first.naturalWidth, 64);
  EXPECT_EQ(first.naturalHeight, 64);
  SDL_Point size = TextureSize(first.texture);
  EXPECT_EQ(size.x, 128);
  EXPECT_EQ(size.y, 128);
  // The sample points sit in the middle of each half, well away from the seam, where filtering
  // could mix the two colours.
  EXPECT_TRUE(HasColor(Sample(first.texture, 0.25f, 0.5f), kRed));
  EXPECT_TRUE(HasColor(Sample(first.texture, 0.75f, 0.5f), kBlue));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ArtCacheTest, AScaleChangeOfMoreThanATenthRasterisesAgain) {
  struct Step {
    float scale;
    int rasterisations;  // total after drawing at this scale
    int width;           // texture width after drawing at this scale
  };
  // Small steps (a window dragged a few pixels) keep the texture drawn at 1.0.
  const Step steps[] = {{1.0f, 1, 64}, {1.05f, 1, 64}, {0.95f, 1, 64}, {1.09f, 1, 64},
                        {1.5f, 2, 96}, {1.5f, 2, 96},  {0.5f, 3, 32},  {0.52f, 3, 32}};
  // The rows share one cache, so their order matters and the counts are running totals. Going from
  // 0.95 to 1.09 is a step of almost 15 percent, yet nothing is redrawn: the comparison is with
  // the scale the texture was drawn at, 1.0, and not with the last scale set. At 1.5 the texture
  // is redrawn at 64 * 1.5 = 96, and 0.52 is only 4 percent from 0.5, so the 32 pixel texture
  // stays.
  for (const Step& step : steps) {
    SCOPED_TRACE("scale " + std::to_string(step.scale));
    art.SetScale(step.scale);
    SDL_Texture* texture = art.Get("quarters").texture;
    EXPECT_EQ(art.Rasterisations(), step.rasterisations);
    EXPECT_EQ(TextureSize(texture).x, step.width);
  }
}

TEST_F(ArtCacheTest, EachPieceOfArtHasItsOwnTexture) {
  SDL_Texture* halves = art.Get("halves").texture;
  SDL_Texture* quarters = art.Get("quarters").texture;
  EXPECT_NE(halves, quarters);
  EXPECT_EQ(art.Rasterisations(), 2);
  // A second look at the art itself, since two different pointers alone would not show that each
  // name got its own picture.
  EXPECT_TRUE(HasColor(Sample(quarters, 0.75f, 0.75f), kYellow));
}

TEST_F(ArtCacheTest, MissingOrUnreadableArtIsReportedOnceAndDrawnMagenta) {
  for (const char* name : {"no_such_art", "broken"}) {
    SCOPED_TRACE(name);
    // The fixture's list lasts for the whole test, so it is emptied to make the count below belong
    // to this name alone.
    errors.clear();
    SDL_Texture* texture = art.Get(name).texture;
    ASSERT_NE(texture, nullptr);
    art.SetScale(3.0f);  // a scale change must not retry or report again
    EXPECT_EQ(art.Get(name).texture, texture);
    // Also puts the scale back for the next name in the loop.
    art.SetScale(1.0f);
    EXPECT_EQ(art.Get(name).texture, texture);
    // Three calls to Get at changing scales leave one message. This has to be an ASSERT because
    // the next line indexes the list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::string(name) + ".svg"), std::string::npos) << errors[0];
    EXPECT_TRUE(HasColor(Sample(texture, 0.5f, 0.5f), kMagenta));
  }
}

// Art named by data that asks for what no art needs: never rasterised, reported, magenta.
TEST_F(ArtCacheTest, ArtThatAsksTooMuchOrLeavesItsFolderIsRefusedBeforeRasterising) {
  // Each name is paired with a part of the message it must cause, so a refusal for a different
  // reason fails too. The second name would lead straight back into the art folder and is still
  // refused: what counts is that the path steps out, not where it ends.
  const std::pair<const char*, const char*> cases[] = {
      {"huge", "declares a size of 30000 x 30000"},
      {"../art/frame", "leads out of the data folder"},
      {"/etc/passwd", "is absolute"},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    errors.clear();
    SDL_Texture* texture = art.Get(name).texture;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
    EXPECT_TRUE(HasColor(Sample(texture, 0.5f, 0.5f), kMagenta));
  }
  EXPECT_EQ(art.Rasterisations(), 0);
}

// The size read from the file's header is the one the rasteriser itself gives the shipped art.
TEST_F(ArtCacheTest, TheDeclaredSizeOfEveryShippedPieceIsTheRasterisersOwn) {
  // Counts the files seen, as the loop would pass without checking anything if the folder were
  // empty.
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(NF_SOURCE_DIR) + "/data/art")) {
    SCOPED_TRACE(entry.path().filename().string());
    SvgHeader header = SvgHeader::Read(entry.path());
    ASSERT_TRUE(header.error.empty()) << header.error;
    // Loaded with no scale asked for, so the surface has the size SDL_image derives from the file.
    // The test owns the surface and frees it below.
    SDL_Surface* natural = IMG_Load(entry.path().c_str());
    ASSERT_NE(natural, nullptr);
    // The header keeps its size as a fraction where the surface has whole pixels, so it is rounded
    // to the nearest: 63.6 would have to match 64.
    EXPECT_EQ(natural->w, static_cast<int>(std::lround(header.width)));
    EXPECT_EQ(natural->h, static_cast<int>(std::lround(header.height)));
    SDL_FreeSurface(natural);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// Read whole up to the largest size any art may have, and refused past it.
TEST_F(ArtCacheTest, AnArtFileIsReadWholeUpToItsLimitAndRefusedPastIt) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / UniqueTempName("nf-art-limit-test");
  std::filesystem::create_directories(dir);
  const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\">";
  const std::string tail = "<rect width=\"10\" height=\"20\" fill=\"#fff\"/></svg>";
  // The middle two sizes bracket the limit: exactly at it must be read, one byte more must be
  // refused.
  const size_t cases[] = {200, SvgHeader::kMaxBytes, SvgHeader::kMaxBytes + 1, 3 * SvgHeader::kMaxBytes};
  for (size_t bytes : cases) {
    SCOPED_TRACE(bytes);
    const std::filesystem::path file = dir / "sized.svg";
    // Spaces between the opening tag and the shape pad the file to exactly the wanted size and
    // keep it valid. Head and tail take 111 bytes, so the 200 byte case gets 89 spaces. A case
    // below 111 would make the unsigned subtraction wrap to a huge count.
    std::string text = head + std::string(bytes - head.size() - tail.size(), ' ') + tail;
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    // Closing flushes the buffered bytes, so it has to come before the file is read back.
    std::fclose(out);
    SvgHeader header = SvgHeader::Read(file);
    if (bytes <= SvgHeader::kMaxBytes) {
      EXPECT_TRUE(header.error.empty()) << header.error;
      // Comparing the whole text catches a read that stops early, which the size in the opening
      // tag would not reveal.
      EXPECT_EQ(header.text, text);
      EXPECT_EQ(header.height, 20.0f);
    } else {
      EXPECT_NE(header.error.find("larger than"), std::string::npos) << header.error;
    }
  }
  std::filesystem::remove_all(dir);
}

// Entities are neither expanded nor fetched, which is right: art that declares them is drawn
// as it stands and the log says so, naming the file.
TEST_F(ArtCacheTest, ArtDeclaringEntitiesIsDrawnUnexpandedWithAWarning) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("nf-art-entities-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The first kind nests entities: b stands for eight times a, or 80 characters if expanded. The
  // second names a local file. The text below refers to both b and secret, so in each round one of
  // the two references has no declaration.
  const char* kinds[] = {"<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">",
                         "<!ENTITY secret SYSTEM \"file:///etc/passwd\">"};
  std::vector<std::string> warnings;
  // Replaces the fixture's sink to collect warnings as well. Errors must still be passed on, or
  // the check that there were none would hold for nothing.
  Log::SetSink([&](LogLevel level, std::string_view message) {
    if (level == LogLevel::Warning) warnings.emplace_back(message);
    if (level == LogLevel::Error) errors.emplace_back(message);
  });
  for (const char* declared : kinds) {
    SCOPED_TRACE(declared);
    warnings.clear();
    const std::string text = std::string("<?xml version=\"1.0\"?><!DOCTYPE svg [") + declared +
                             "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                             "<rect width=\"8\" height=\"8\" fill=\"#f00\"/><text>&b;&secret;</text></svg>";
    FILE* out = std::fopen((dir / "entities.svg").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    // A new cache for each round, because the file is rewritten under the same name. A cache kept
    // from the first round would return the texture it already has and give no second warning.
    ArtCache cache{target.Renderer(), dir.string()};
    EXPECT_NE(cache.Get("entities").texture, nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("entities.svg: declares entities"), std::string::npos) << warnings[0];
  }
  EXPECT_TRUE(errors.empty());
  std::filesystem::remove_all(dir);
}

// A backdrop is stretched once to the pixels it covers, so that drawing it needs neither
// filtering nor blending; art that is not opaque is never fitted.
TEST_F(ArtCacheTest, OpaqueArtIsFittedOnceToExactPixelsUnblendedAndUnfiltered) {
  const ArtCache::Art::Fit* fit = art.Fitted("halves", 100, 50);
  ASSERT_NE(fit, nullptr);
  // The same pointer means that the second call found the existing fit.
  EXPECT_EQ(art.Fitted("halves", 100, 50), fit);
  ASSERT_EQ(fit->count, 1) << "a small fit is one texture";
  SDL_Texture* fitted = fit->strips[0];
  EXPECT_EQ(TextureSize(fitted).x, 100);
  EXPECT_EQ(TextureSize(fitted).y, 50);
  // Both variables start at the opposite of what is expected, so a query that fails and leaves
  // them alone fails the test.
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode filter = SDL_ScaleModeLinear;
  SDL_GetTextureBlendMode(fitted, &blend);
  SDL_GetTextureScaleMode(fitted, &filter);
  EXPECT_EQ(blend, SDL_BLENDMODE_NONE);
  EXPECT_EQ(filter, SDL_ScaleModeNearest);
  EXPECT_TRUE(HasColor(Sample(fitted, 0.1f, 0.5f), kRed));
  EXPECT_TRUE(HasColor(Sample(fitted, 0.9f, 0.5f), kBlue));
  const ArtCache::Art::Fit* other = art.Fitted("halves", 64, 64);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(TextureSize(other->strips[0]).x, 64) << "a new size fits it again";
  EXPECT_EQ(art.Rasterisations(), 1) << "fitting reuses the rasterised pixels";
  art.Get("halves");
  // The variables now hold NONE and Nearest from the fitted texture, so again only a query that
  // really answers can pass.
  SDL_GetTextureBlendMode(art.Get("halves").texture, &blend);
  SDL_GetTextureScaleMode(art.Get("halves").texture, &filter);
  EXPECT_EQ(blend, SDL_BLENDMODE_BLEND) << "the art itself still blends and filters for sprites";
  EXPECT_EQ(filter, SDL_ScaleModeLinear);
  EXPECT_EQ(art.Fitted("no_such_art", 100, 50), nullptr);
  // A width of zero has no pixels to fit, so the result is null as it is for missing art, and
  // callers must check for it.
  EXPECT_EQ(art.Fitted("halves", 0, 50), nullptr);
}

// A loading screen's backdrop and the world's backdrop under it share art at two sizes: both
// stay fitted, the world's is made ahead a step a call (the texture, then its drawing), and
// Fitted then takes it as it is. A third size replaces the one used longest ago.
TEST_F(ArtCacheTest, TwoSizesStayFittedAndOneIsFittedAheadInTwoSteps) {
  ASSERT_NE(art.Fitted("halves", 100, 50), nullptr);
  // The baseline is taken after the first fit, so the counts below cover only the work done ahead.
  const int steps = art.FitSteps();
  EXPECT_FALSE(art.FitAhead("halves", 120, 60));
  EXPECT_EQ(art.FitSteps(), steps + 1) << "the texture only";
  EXPECT_TRUE(art.FitAhead("halves", 120, 60));
  EXPECT_EQ(art.FitSteps(), steps + 2) << "then the drawing";
  // With the fit complete, another call returns true and does no step, as the unchanged count
  // after the loop confirms.
  EXPECT_TRUE(art.FitAhead("halves", 120, 60));
  const ArtCache::Art::Fit* fit = art.Fitted("halves", 120, 60);
  ASSERT_NE(fit, nullptr);
  SDL_Texture* ahead = fit->strips[0];
  EXPECT_EQ(TextureSize(ahead).x, 120);
  EXPECT_TRUE(HasColor(Sample(ahead, 0.1f, 0.5f), kRed));
  EXPECT_TRUE(HasColor(Sample(ahead, 0.9f, 0.5f), kBlue));
  // The last size asked for in each round is 120 by 60, which makes 100 by 50 the one used longest
  // ago when the third size arrives.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_NE(art.Fitted("halves", 100, 50), nullptr);
    EXPECT_NE(art.Fitted("halves", 120, 60), nullptr);
  }
  EXPECT_EQ(art.FitSteps(), steps + 2) << "the two sizes take turns without fitting again";

  EXPECT_NE(art.Fitted("halves", 64, 64), nullptr);
  const int third = art.FitSteps();
  // The kept size must be asked for first. Asking for 100 by 50 here would fit it again and push
  // out 120 by 60, which would then be the oldest.
  EXPECT_NE(art.Fitted("halves", 120, 60), nullptr);
  EXPECT_EQ(art.FitSteps(), third) << "the last used before the third size is kept";
  EXPECT_NE(art.Fitted("halves", 100, 50), nullptr);
  EXPECT_EQ(art.FitSteps(), third + 2) << "the one used longest ago was replaced";

  // True means there is nothing left to do, not that a fit exists. A caller that repeats the call
  // until it is true would otherwise never finish.
  EXPECT_TRUE(art.FitAhead("no_such_art", 100, 50)) << "art that cannot be fitted has nothing to wait for";
  EXPECT_TRUE(art.FitAhead("halves", 0, 50));
  EXPECT_EQ(art.FitSteps(), third + 2);
}

// A fit of a whole window is a column of strips, made ahead a texture or a drawing a call, so
// that no call clears a whole window's memory; together they hold the pixels of one stretch.
TEST_F(ArtCacheTest, ALargeFitIsAColumnOfStripsThatHoldOneStretch) {
  constexpr int kW = 301, kH = 901;  // three strips: 301, 301 and 299 rows
  const int steps = art.FitSteps();
  // Starts at 1 because the call that returns true ends the loop without being counted. Three
  // strips with a texture and a drawing each make six calls, the sixth of which does the last
  // drawing.
  int calls = 1;
  while (!art.FitAhead("quarters", kW, kH)) ++calls;
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(art.FitSteps(), steps + 6);
  const ArtCache::Art::Fit* fit = art.Fitted("quarters", kW, kH);
  ASSERT_NE(fit, nullptr);
  ASSERT_EQ(fit->count, 3);
  EXPECT_EQ(art.FitSteps(), steps + 6) << "taken as made ahead";

  SDL_Renderer* renderer = target.Renderer();
  // Reads a texture back by making it the render target, so it works only on textures created with
  // target access. A row is kW * 4 = 1204 bytes. The target is put back to the default afterwards,
  // so later drawing does not land in the texture.
  auto rowsOf = [&](SDL_Texture* texture, int rows) {
    std::vector<Uint32> pixels(static_cast<size_t>(kW * rows));
    SDL_SetRenderTarget(renderer, texture);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kW * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    return pixels;
  };
  // The reference is one stretch of the same art over the full 301 by 901 pixels, against which
  // the strips are laid end to end.
  SDL_Texture* whole =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
  SDL_Texture* source = art.Get("quarters").texture;
  // Unblended, so that colour and alpha are copied as they are and not mixed with what the new
  // texture holds. The texture belongs to the cache, which is why blending is switched back on
  // after the copy.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(renderer, whole);
  SDL_RenderCopy(renderer, source, nullptr, nullptr);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
  const std::vector<Uint32> expected = rowsOf(whole, kH);
  SDL_DestroyTexture(whole);

  // Here row is the number of rows in the strips already compared, so row * kW is where the next
  // strip starts in the reference: pixel 301 * 301 = 90601 for the second.
  int row = 0, differing = 0;
  for (int i = 0; i < fit->count; ++i) {
    const int rows = TextureSize(fit->strips[static_cast<size_t>(i)]).y;
    EXPECT_EQ(TextureSize(fit->strips[static_cast<size_t>(i)]).x, kW);
    const std::vector<Uint32> got = rowsOf(fit->strips[static_cast<size_t>(i)], rows);
    for (size_t p = 0; p < got.size(); ++p)
      differing += got[p] != expected[static_cast<size_t>(row * kW) + p];
    row += rows;
  }
  // The strips add up to the full height, so no row is left out or covered twice.
  EXPECT_EQ(row, kH);
  EXPECT_EQ(differing, 0);
}

TEST_F(ArtCacheTest, RoundPlainShapesHaveTheirOwnWhiteTexture) {
  // The disc is blended, so the target is cleared to black first: a black corner afterwards then
  // means the texture is clear there. Pixel (1, 1) lies outside a circle that fills the 64 by 64
  // target.
  SDL_SetRenderDrawColor(target.Renderer(), 0, 0, 0, 255);
  SDL_RenderClear(target.Renderer());
  EXPECT_TRUE(HasColor(Sample(art.Disc(), 0.5f, 0.5f), SDL_Color{255, 255, 255, 255}));
  EXPECT_TRUE(HasColor(target.Pixel(1, 1), kBlack)) << "the disc's corners are clear";
  EXPECT_EQ(art.Rasterisations(), 0);
}

}  // namespace
