#pragma once
#include <SDL.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/SvgHeader.h"

namespace Engine {

// SVG text rasterised at w x h pixels, or nullptr (SDL_GetError says why).
SDL_Surface* RasteriseSvg(const std::string& svg, int w, int h);

class ArtPrefetch;
class FrameBudget;

// Textures of the SVG art in data/art, rasterised at the window's scale so that sprites are
// crisp on any screen. Art is drawn at `scale` pixels per art unit; changing the scale
// re-rasterises lazily. A missing or unreadable file is reported once and drawn as a
// magenta square, so the game goes on. With a frame budget, art is rasterised a band of rows
// at a time, as much as the frame's budget allows: art not made yet has no texture (it is not
// drawn) until a later frame completes it.
class ArtCache {
 public:
  struct Art {
    SDL_Texture* texture = nullptr;  // nullptr while it is being made under a budget
    int naturalWidth = 1;            // the SVG's own size (its viewBox), in art units
    int naturalHeight = 1;
    float scale = 0.0f;
    bool opaque = false;  // every pixel fully opaque: drawn over a whole window, it hides what is under it
    // The opaque art stretched to whole-window sizes, the last used first: a screen's backdrop
    // and the world's may share art at different sizes. A fit is a column of strips, each its
    // own texture, because a software renderer clears a new texture's memory as it makes it
    // (about 2 ms for a whole window): made ahead a strip a frame, no frame pays for it all.
    static constexpr int kMaxStrips = 8;
    static constexpr int kStripBytes = 512 * 1024;
    struct Fit {
      std::array<SDL_Texture*, kMaxStrips> strips{};
      int w = 0, h = 0;
      int count = 0;  // strips, top to bottom, each StripHeight() rows but the last
      int made = 0;   // strips whose texture exists
      int drawn = 0;  // strips drawn into
      int StripHeight() const { return (h + count - 1) / count; }
      bool Ready() const { return count > 0 && drawn == count; }
    };
    std::array<Fit, 2> fits;
  };

  ArtCache(SDL_Renderer* renderer, std::string artDir);
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;
  ~ArtCache();

  void SetScale(float pixelsPerArtUnit) { scale_ = pixelsPerArtUnit; }
  const Art& Get(const std::string& name) { return Lookup(name); }
  // Opaque art stretched once to exactly w x h pixels, for a backdrop drawn one texel a pixel:
  // a software renderer then neither filters nor blends it, the most expensive pixels of a
  // frame. The last two sizes of each art are kept; nullptr for art that is not opaque.
  const Art::Fit* Fitted(const std::string& name, int w, int h);
  // The same made ahead a step a call, a strip's texture or the drawing into it: true once it
  // is ready, or when the art cannot be fitted.
  bool FitAhead(const std::string& name, int w, int h);
  // A white soft disc for round plain shapes (square ones are drawn untextured).
  SDL_Texture* Disc() const { return disc_; }
  int Rasterisations() const { return rasterisations_; }
  // Textures made plus drawings into them for Fitted and FitAhead.
  int FitSteps() const { return fitSteps_; }
  // Art rasterised ahead of time to take instead of rasterising it here (may be null).
  void SetPrefetch(ArtPrefetch* prefetch) { prefetch_ = prefetch; }
  // Art is made within this budget from now on; nullptr makes each in full when first asked.
  void SetBudget(FrameBudget* budget) { budget_ = budget; }
  // Makes art not asked for yet, within the budget: every file of the art folder at the
  // present scale, the largest first (the screens' backdrops). False once all is made.
  bool MakeAhead();
  // The pixel size an art file is rasterised at for a scale.
  static void RasterSize(const SvgHeader& header, float scale, int& w, int& h);

 private:
  static constexpr int kMaxTextureSide = 4096;
  // Empty on success, else what is wrong with the art, naming its file.
  std::string Load(const std::string& name, Art& art);
  Art& Lookup(const std::string& name);
  // Art being made under a budget, a band of rows at a time into its texture.
  struct Making {
    SvgHeader header;  // the file, read once
    float scale = 1.0f;
    int w = 0, h = 0;  // the texture's size
    int rows = 0;      // rows made
    bool opaque = true;
    SDL_Texture* texture = nullptr;
    double secondsPerPixel = 0.0;  // as its last band took
  };
  // Makes bands of the art while the budget lasts; on its last band the art gets its texture.
  // Empty on success, else what is wrong.
  std::string Advance(const std::string& name, Art& art, Making& making);
  void Abandon(const std::string& name);
  // The art's fit of that size, first in its list; begun with nothing made if it has none
  // (nullptr: the art cannot be fitted at that size).
  Art::Fit* FitOf(Art& art, int w, int h);
  // Makes the next strip's texture or draws into the last one made; false (and the fit
  // undone) when the renderer refuses.
  bool Step(Art& art, Art::Fit& fit);
  static void Destroy(Art::Fit& fit);
  void Release(Art& art);

  SDL_Renderer* renderer_;
  std::string artDir_;
  float scale_ = 1.0f;
  std::unordered_map<std::string, Art> art_;
  SDL_Texture* disc_ = nullptr;
  SDL_Texture* missing_ = nullptr;
  int rasterisations_ = 0;
  int fitSteps_ = 0;
  ArtPrefetch* prefetch_ = nullptr;
  FrameBudget* budget_ = nullptr;
  std::unordered_map<std::string, Making> making_;
  std::vector<std::string> ahead_;  // the art folder's files, largest first, once listed
  bool aheadListed_ = false;
  size_t aheadNext_ = 0;
};

}  // namespace Engine
