#include "platform/sdl/Glyph.h"

#include <algorithm>
#include <string>

namespace Engine {

namespace {

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

std::mutex& FontFaceMutex() {
  static std::mutex mutex;
  return mutex;
}

Glyph RasteriseGlyph(TTF_Font* font, char32_t codepoint) {
  Glyph glyph;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) advance = 0;
  // A glyph reaching left of its pen position is drawn that far in from its left edge.
  glyph.originX = std::max(0, -minX);
  // The font lays out strings in 1/64 pixels and the metrics give the advance rounded: a long
  // label would drift a pixel every few glyphs. The width of the glyph many times over gives
  // its advance to a fraction of a pixel.
  constexpr int kRepeats = 32;
  const std::string one = EncodeUtf8(codepoint);
  std::string many;
  for (int i = 0; i <= kRepeats; ++i) many += one;
  int oneWidth = 0, manyWidth = 0, height = 0;
  if (TTF_SizeUTF8(font, one.c_str(), &oneWidth, &height) == 0 &&
      TTF_SizeUTF8(font, many.c_str(), &manyWidth, &height) == 0 && manyWidth > oneWidth)
    glyph.advance64 = ((manyWidth - oneWidth) * 64 + kRepeats / 2) / kRepeats;
  else
    glyph.advance64 = advance * 64;
  SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
  if (!drawn) return glyph;
  SDL_Surface* argb = drawn->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? drawn
                          : SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb) {
    glyph.width = argb->w;
    glyph.height = argb->h;
    glyph.alpha.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    for (int y = 0; y < argb->h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x)
        glyph.alpha[static_cast<size_t>(y * argb->w + x)] = static_cast<uint8_t>(row[x] >> 24);
    }
    if (argb != drawn) SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(drawn);
  return glyph;
}

}  // namespace Engine
