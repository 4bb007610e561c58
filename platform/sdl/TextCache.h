#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/Glyph.h"

namespace Engine {

class FrameBudget;
class GlyphWarmer;

// Rendered labels, kept while they are drawn: a label is rendered again only when its
// text, size or outline changes. Textures unused for a while are freed. A label is put
// together from glyphs kept per size and outline, so that a changed counter or a new label
// in a font already used rasterises nothing (a glyph costs the font engine 20-80 us, a
// frame's budget spent again by every label drawn whole). With a warmer, glyphs not yet made
// are made on its worker: a label waiting for them is `pending` (nothing to draw) for a frame
// or two, and made here after kMaxWaitFrames at most. With a frame budget and no warmer (a
// browser page), glyphs are made here while the frame's budget lasts, and a label missing
// some waits for a later frame.
class TextCache {
 public:
  struct Label {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
    bool pending = false;       // its glyphs are on their way: it has no texture yet
    uint64_t waitingSince = 0;  // the frame it was first asked for, while pending
  };

  static constexpr uint64_t kMaxWaitFrames = 4;

  TextCache(SDL_Renderer* renderer, std::string fontPath);
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  // White text (tinted when drawn); nullptr texture if the font is missing.
  // With wrapWidth > 0 the text is broken into lines at most that many pixels wide (plus the
  // outline on each side: a stroke breaks where its fill does), centred on a label that wide.
  // A line break in the text always starts a new line.
  const Label& Get(const std::string& text, int pixelSize, int outlinePixels, int wrapWidth = 0);
  // Called once per frame: frees labels (and glyph sets) not drawn for `maxAge` frames.
  void EndFrame(uint64_t maxAge = 120);
  int Renders() const { return renders_; }
  size_t Size() const { return labels_.size(); }
  // Glyphs rasterised here so far (not by the warmer), over every size and outline.
  int GlyphRenders() const { return glyphRenders_; }
  // Glyphs are made on this warmer's worker from now on; nullptr makes them here again.
  void SetWarmer(GlyphWarmer* warmer) { warmer_ = warmer; }
  // While on, every label is made in full in the frame asking for it (a window's first frame,
  // a screenshot), its missing glyphs rasterised here.
  void SetWaitForGlyphs(bool wait) { waitForGlyphs_ = wait; }
  // Glyphs are made within this budget from now on (nullptr: a label's in full when asked).
  void SetBudget(FrameBudget* budget) { budget_ = budget; }
  // Makes the printable ASCII of every face in use, within the budget, for the labels to come
  // (a counter's next value). False once all is made.
  bool MakeAhead();

 private:
  // The glyphs of one size and outline.
  struct Face {
    std::unordered_map<uint32_t, Glyph> glyphs;
    int lineSkip = 0;
    uint64_t lastUsed = 0;
    bool filled = false;  // its printable ASCII is made
  };
  struct Placed {
    const Glyph* glyph;
    int x;
  };
  struct Line {
    std::vector<Placed> glyphs;
    int width = 0;
  };

  // The font set to that size and outline; nullptr when it cannot be opened.
  TTF_Font* Font(int pixelSize, int outline);
  const Glyph& GlyphOf(Face& face, uint32_t codepoint, int pixelSize, int outline);
  // Takes in what the warmer has made, once a frame at most.
  void TakeWarmedGlyphs();
  // The text's glyphs laid out in lines (wrapped at `wrapLength` pixels when it is above 0).
  std::vector<Line> Layout(const std::u32string& text, Face& face, int pixelSize, int outline,
                           int wrapLength);
  Line LayOutLine(std::u32string_view text, Face& face, int pixelSize, int outline);

  SDL_Renderer* renderer_;
  std::string fontPath_;
  std::unordered_map<std::string, Label> labels_;
  std::unordered_map<int, Face> faces_;
  TTF_Font* font_ = nullptr;
  bool fontTried_ = false;
  int fontSize_ = 0;
  int fontOutline_ = 0;
  bool kerns_ = false;
  std::string key_;
  std::vector<uint32_t> pixels_;
  std::vector<char32_t> missing_;
  GlyphWarmer* warmer_ = nullptr;
  FrameBudget* budget_ = nullptr;
  bool waitForGlyphs_ = false;
  uint64_t takenAt_ = UINT64_MAX;
  uint64_t frame_ = 0;
  int renders_ = 0;
  int glyphRenders_ = 0;
};

}  // namespace Engine
