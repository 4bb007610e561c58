#pragma once
#include <SDL.h>

#include <array>
#include <string>
#include <unordered_map>

namespace Engine {

class ArtPrefetch;
struct SvgHeader;

// Textures of the SVG art in data/art, rasterised at the window's scale so that sprites are
// crisp on any screen. Art is drawn at `scale` pixels per art unit; changing the scale
// re-rasterises lazily. A missing or unreadable file is reported once and drawn as a
// magenta square, so the game goes on.
class ArtCache {
 public:
  struct Art {
    SDL_Texture* texture = nullptr;
    int naturalWidth = 1;  // the SVG's own size (its viewBox), in art units
    int naturalHeight = 1;
    float scale = 0.0f;
    bool opaque = false;  // every pixel fully opaque: drawn over a whole window, it hides what is under it
    // The opaque art stretched to whole-window sizes, the last used first: a screen's backdrop
    // and the world's may share art at different sizes.
    struct Fit {
      SDL_Texture* texture = nullptr;
      int w = 0, h = 0;
      bool drawn = false;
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
  SDL_Texture* Fitted(const std::string& name, int w, int h);
  // The same made ahead a step a call, the texture then the drawing into it, each a few
  // milliseconds under a software renderer: true once it is ready, or when the art cannot be
  // fitted.
  bool FitAhead(const std::string& name, int w, int h);
  // A white soft disc for round plain shapes (square ones are drawn untextured).
  SDL_Texture* Disc() const { return disc_; }
  int Rasterisations() const { return rasterisations_; }
  // Textures made plus drawings into them for Fitted and FitAhead.
  int FitSteps() const { return fitSteps_; }
  // Art rasterised ahead of time to take instead of rasterising it here (may be null).
  void SetPrefetch(ArtPrefetch* prefetch) { prefetch_ = prefetch; }
  // The pixel size an art file is rasterised at for a scale.
  static void RasterSize(const SvgHeader& header, float scale, int& w, int& h);

 private:
  static constexpr int kMaxTextureSide = 4096;
  // Empty on success, else what is wrong with the art, naming its file.
  std::string Load(const std::string& name, Art& art);
  Art& Lookup(const std::string& name);
  // The art's fit of that size, first in its list; made undrawn if it has none (nullptr: the
  // art cannot be fitted at that size).
  Art::Fit* FitOf(Art& art, int w, int h);
  bool Draw(Art& art, Art::Fit& fit);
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
};

}  // namespace Engine
