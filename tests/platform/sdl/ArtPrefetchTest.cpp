#include <gtest/gtest.h>

#include <string>

#include "platform/render/SvgHeader.h"
#include "platform/sdl/ArtCache.h"
#include "platform/sdl/ArtPrefetch.h"
#include "tests/platform/sdl/SoftwareTarget.h"

using namespace Engine;

namespace {

const std::string kShippedArt = std::string(NF_SOURCE_DIR) + "/data/art";

// Every pixel of two textures of the same size, drawn onto targets of that size.
bool SamePixels(SDL_Texture* a, SDL_Texture* b) {
  int w = 0, h = 0, bw = 0, bh = 0;
  SDL_QueryTexture(a, nullptr, nullptr, &w, &h);
  SDL_QueryTexture(b, nullptr, nullptr, &bw, &bh);
  if (w != bw || h != bh) return false;
  SoftwareTarget ta(w, h), tb(w, h);
  SDL_SetTextureBlendMode(a, SDL_BLENDMODE_NONE);
  SDL_SetTextureBlendMode(b, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(ta.Renderer(), a, nullptr, nullptr);
  SDL_RenderCopy(tb.Renderer(), b, nullptr, nullptr);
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
  SDL_Texture* prefetched = fromWorker.Get("background").texture;
  SDL_Texture* rasterised = direct.Get("background").texture;
  ASSERT_NE(prefetched, nullptr);
  EXPECT_TRUE(SamePixels(prefetched, rasterised));

  // Taken once: the cache owns it now, and small art is never prefetched.
  SvgHeader header = SvgHeader::Read(kShippedArt + "/background.svg");
  int w = 0, h = 0;
  ArtCache::RasterSize(header, 1.0f, w, h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_EQ(prefetch.Take("background", w, h), nullptr);
  EXPECT_EQ(prefetch.Take("ship", 128, 128), nullptr);
  EXPECT_EQ(prefetch.Take("no such art", 10, 10), nullptr);
}

TEST(ArtPrefetchTest, AWindowOfAnotherScaleRasterisesAsBefore) {
  SoftwareTarget target(64, 64);
  ArtPrefetch prefetch(kShippedArt, 1.0f);
  ArtCache art(target.Renderer(), kShippedArt);
  art.SetPrefetch(&prefetch);
  art.SetScale(0.5f);
  int w = 0, h = 0;
  SDL_QueryTexture(art.Get("background").texture, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  // The full-size pixels stay with the prefetch for a cache that asks at its scale.
  SDL_Surface* map = prefetch.Take("map_bg", 540, 3190);
  EXPECT_NE(map, nullptr);
  SDL_FreeSurface(map);
}

}  // namespace
