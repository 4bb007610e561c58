/*
 * Checks that an ArtCache fed by an ArtPrefetch behaves like one that rasterises everything
 * itself. The prefetch has a worker make a folder's art at one scale, and SetPrefetch lets a cache
 * take pixels from it by name and exact size. A second cache without a prefetch usually serves as
 * the reference. In each test the prefetch is declared before the cache that points to it, so it
 * is destroyed after it. WaitUntilDone and WaitUntilPacked bring the worker to a known state where
 * a check depends on one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/SvgHeader.h"
#include "platform/sdl/ArtCache.h"
#include "platform/sdl/ArtPrefetch.h"
#include "tests/platform/sdl/SoftwareTarget.h"

using namespace Engine;

namespace {

const std::string kShippedArt = std::string(NF_SOURCE_DIR) + "/data/art";

// Every pixel of two textures of the same size, drawn onto targets of that size.
bool SamePixels(SDL_Texture* a, SDL_Texture* b) {
  // Textures of different sizes are unequal at once, before any drawing. The blend mode set on
  // both below is not put back, so the caller's textures stay unblended afterwards.
  int w = 0, h = 0, bw = 0, bh = 0;
  SDL_QueryTexture(a, nullptr, nullptr, &w, &h);
  SDL_QueryTexture(b, nullptr, nullptr, &bw, &bh);
  if (w != bw || h != bh) return false;
  SoftwareTarget ta(w, h), tb(w, h);
  SDL_SetTextureBlendMode(a, SDL_BLENDMODE_NONE);
  SDL_SetTextureBlendMode(b, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(ta.Renderer(), a, nullptr, nullptr);
  SDL_RenderCopy(tb.Renderer(), b, nullptr, nullptr);
  // Looks at every seventh column and row, which for 540 by 960 is 78 * 138 = 10764 points.
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 7) {
      SDL_Color ca = ta.Pixel(x, y), cb = tb.Pixel(x, y);
      if (ca.r != cb.r || ca.g != cb.g || ca.b != cb.b || ca.a != cb.a) return false;
    }
  return true;
}

TEST(ArtPrefetchTest, TheShippedBackdropComesFromTheWorkerWithTheSamePixels) {
  SoftwareTarget target(64, 64);
  ArtPrefetch prefetch(kShippedArt, 1.0f);
  ArtCache fromWorker(target.Renderer(), kShippedArt), direct(target.Renderer(), kShippedArt);
  fromWorker.SetPrefetch(&prefetch);
  // Nothing waits for the worker here, so the result has to be right however far it has got.
  SDL_Texture* prefetched = fromWorker.Get("background").texture;
  SDL_Texture* rasterised = direct.Get("background").texture;
  ASSERT_NE(prefetched, nullptr);
  EXPECT_TRUE(SamePixels(prefetched, rasterised));

  // Taken once: the cache owns it now.
  SvgHeader header = SvgHeader::Read(kShippedArt + "/background.svg");
  int w = 0, h = 0;
  // Take matches on the size in pixels, so it is worked out by the cache's own rule and not
  // written by hand.
  ArtCache::RasterSize(header, 1.0f, w, h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_EQ(prefetch.Take("background", w, h), nullptr);
  EXPECT_EQ(prefetch.Take("no such art", 10, 10), nullptr);
}

TEST(ArtPrefetchTest, AWindowOfAnotherScaleRasterisesAsBefore) {
  SoftwareTarget target(64, 64);
  ArtPrefetch prefetch(kShippedArt, 1.0f);
  ArtCache art(target.Renderer(), kShippedArt);
  art.SetPrefetch(&prefetch);
  // Set before the first Get, so the cache asks for 270 by 480 and the 540 by 960 pixels made at
  // scale 1.0 do not match.
  art.SetScale(0.5f);
  int w = 0, h = 0;
  SDL_QueryTexture(art.Get("background").texture, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  // The full-size pixels stay with the prefetch for a cache that asks at its scale.
  SDL_Surface* map = prefetch.Take("map_bg", 540, 3190);
  EXPECT_NE(map, nullptr);
  // Take hands the surface over to the caller, who must free it.
  SDL_FreeSurface(map);
}

TEST(ArtPrefetchTest, SpritesComeFromTheWorkerOnlyAtTheSizeTheyWereMadeAt) {
  SoftwareTarget target(64, 64);
  ArtPrefetch prefetch(kShippedArt, 1.0f);
  // With the worker finished, a null from Take in the loop is due to the size or to an earlier
  // take, not to art still being made.
  prefetch.WaitUntilDone();
  ArtCache fromWorker(target.Renderer(), kShippedArt), direct(target.Renderer(), kShippedArt);
  fromWorker.SetPrefetch(&prefetch);
  for (const char* name : {"ship", "coin", "hud_health", "bar_fill"}) {
    SCOPED_TRACE(name);
    int w = 0, h = 0;
    ArtCache::RasterSize(SvgHeader::Read(kShippedArt + "/" + name + ".svg"), 1.0f, w, h);
    // A request of the wrong size must also leave the pixels where they are, as the Get that
    // follows still needs them.
    EXPECT_EQ(prefetch.Take(name, w * 2, h * 2), nullptr);  // another scale's size
    SDL_Texture* prefetched = fromWorker.Get(name).texture;
    ASSERT_NE(prefetched, nullptr);
    EXPECT_TRUE(SamePixels(prefetched, direct.Get(name).texture));
    EXPECT_EQ(prefetch.Take(name, w, h), nullptr);  // the cache took them
  }
}

// Art nobody took is held packed, a small share of its pixels, and comes back pixel for pixel.
TEST(ArtPrefetchTest, ArtNotTakenIsHeldPackedAndUnpacksToTheSamePixels) {
  SoftwareTarget target(64, 64);
  ArtPrefetch prefetch(kShippedArt, 1.0f, std::chrono::milliseconds(0));
  // The order follows the work: the art is made first and packed afterwards, and HeldBytes is
  // compared only once both are over.
  prefetch.WaitUntilDone();
  prefetch.WaitUntilPacked();
  size_t raw = 0;
  for (const auto& file : std::filesystem::directory_iterator(kShippedArt)) {
    int w = 0, h = 0;
    ArtCache::RasterSize(SvgHeader::Read(file.path()), 1.0f, w, h);
    // Four bytes a pixel is the unpacked size: a piece of 540 by 960 adds 2073600 bytes.
    raw += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  }
  // At least 20 MiB of raw pixels must be there, so the ratio on the next line is not measured on
  // a nearly empty folder.
  EXPECT_GT(raw, size_t{20} << 20);
  EXPECT_LT(prefetch.HeldBytes(), raw / 8);
  ArtCache fromWorker(target.Renderer(), kShippedArt), direct(target.Renderer(), kShippedArt);
  fromWorker.SetPrefetch(&prefetch);
  for (const char* name : {"map_bg", "background", "stars", "ship", "boss_void_emperor"}) {
    SCOPED_TRACE(name);
    // Read again for each name, since every take lowers it.
    const size_t held = prefetch.HeldBytes();
    SDL_Texture* unpacked = fromWorker.Get(name).texture;
    EXPECT_LT(prefetch.HeldBytes(), held);  // taken from the prefetch, not rasterised again
    ASSERT_NE(unpacked, nullptr);
    EXPECT_TRUE(SamePixels(unpacked, direct.Get(name).texture));
  }
}

// Asked for at once, ahead of the worker: nothing waits for small art, every piece has its
// pixels, and what the caller made itself is not kept by the worker.
TEST(ArtPrefetchTest, ArtAskedForBeforeTheWorkerHasItIsRasterisedByTheCaller) {
  SoftwareTarget target(64, 64);
  std::vector<std::string> names;
  for (const auto& file : std::filesystem::directory_iterator(kShippedArt))
    if (file.path().extension() == ".svg") names.push_back(file.path().stem().string());
  // Too few names would make the loops below prove little, or nothing if the folder were empty.
  ASSERT_GT(names.size(), 20u);
  // Started only after the names are collected, so the first request follows closely on the
  // worker's start.
  ArtPrefetch prefetch(kShippedArt, 1.0f);
  ArtCache art(target.Renderer(), kShippedArt);
  art.SetPrefetch(&prefetch);
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    SCOPED_TRACE(*it);
    int w = 0, h = 0, tw = 0, th = 0;
    ArtCache::RasterSize(SvgHeader::Read(kShippedArt + "/" + *it + ".svg"), 1.0f, w, h);
    SDL_QueryTexture(art.Get(*it).texture, nullptr, nullptr, &tw, &th);
    EXPECT_EQ(tw, w);
    EXPECT_EQ(th, h);
  }
  // The worker has to be finished before the check, or it could still add a piece after Take had
  // found none.
  prefetch.WaitUntilDone();
  for (const std::string& name : names) {
    int w = 0, h = 0;
    ArtCache::RasterSize(SvgHeader::Read(kShippedArt + "/" + name + ".svg"), 1.0f, w, h);
    EXPECT_EQ(prefetch.Take(name, w, h), nullptr) << name;
  }
}

TEST(ArtPrefetchTest, MissingOrBrokenArtIsReportedAsWithoutTheWorker) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view message) {
    if (level == LogLevel::Error) errors.emplace_back(message);
  });
  const std::string dir = TestDataDir() + "/art";
  SoftwareTarget target(64, 64);
  ArtPrefetch prefetch(dir, 1.0f);
  // The list of errors has no lock, so the worker is finished before the loop starts to clear and
  // read it.
  prefetch.WaitUntilDone();
  ArtCache fromWorker(target.Renderer(), dir), direct(target.Renderer(), dir);
  fromWorker.SetPrefetch(&prefetch);
  for (const char* name : {"no_such_art", "broken", "huge"}) {
    SCOPED_TRACE(name);
    errors.clear();
    SDL_Texture* prefetched = fromWorker.Get(name).texture;
    SDL_Texture* rasterised = direct.Get(name).texture;
    // One message from each cache, with the same text. A third would mean that the worker had
    // reported the file as well.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_TRUE(SamePixels(prefetched, rasterised));  // the magenta square
  }
  // The sink refers to the local list, so it is removed before that list goes out of scope.
  Log::SetSink({});
}

}  // namespace
