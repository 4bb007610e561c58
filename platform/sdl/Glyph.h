#pragma once
#include <SDL_ttf.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace Engine {

// One glyph's coverage as the font draws it alone: `originX` is where its pen position falls
// in it; every glyph of one size and outline has the same height (the line's). The advance is
// in 1/64 pixels.
struct Glyph {
  std::vector<uint8_t> alpha;
  int width = 0;
  int height = 0;
  int originX = 0;
  int advance64 = 0;
};

// The glyph of `codepoint` in `font` at its present size and outline.
Glyph RasteriseGlyph(TTF_Font* font, char32_t codepoint);

// Held while a font is opened or closed: the font library's faces may each be used by one
// thread, but are made and unmade one at a time.
std::mutex& FontFaceMutex();

// A size and an outline in one number, the key of a set of glyphs.
inline int FaceKey(int pixelSize, int outline) { return pixelSize * 64 + outline; }
inline int FaceKeySize(int key) { return key / 64; }
inline int FaceKeyOutline(int key) { return key % 64; }

}  // namespace Engine
