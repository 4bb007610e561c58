#pragma once
#include <SDL.h>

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
    SDL_Texture* fitted = nullptr;  // the opaque art stretched to fittedW x fittedH pixels
    int fittedW = 0, fittedH = 0;
  };

  ArtCache(SDL_Renderer* renderer, std::string artDir);
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;
  ~ArtCache();

  void SetScale(float pixelsPerArtUnit) { scale_ = pixelsPerArtUnit; }
  const Art& Get(const std::string& name) { return Lookup(name); }
  // Opaque art stretched once to exactly w x h pixels, for a backdrop drawn one texel a pixel:
  // a software renderer then neither filters nor blends it, the most expensive pixels of a
  // frame. Made again when the size changes; nullptr for art that is not opaque.
  SDL_Texture* Fitted(const std::string& name, int w, int h);
  // A white soft disc for round plain shapes (square ones are drawn untextured).
  SDL_Texture* Disc() const { return disc_; }
  int Rasterisations() const { return rasterisations_; }
  // Art rasterised ahead of time to take instead of rasterising it here (may be null).
  void SetPrefetch(ArtPrefetch* prefetch) { prefetch_ = prefetch; }
  // The pixel size an art file is rasterised at for a scale.
  static void RasterSize(const SvgHeader& header, float scale, int& w, int& h);

 private:
  static constexpr int kMaxTextureSide = 4096;
  // Empty on success, else what is wrong with the art, naming its file.
  std::string Load(const std::string& name, Art& art);
  Art& Lookup(const std::string& name);
  void Release(Art& art);

  SDL_Renderer* renderer_;
  std::string artDir_;
  float scale_ = 1.0f;
  std::unordered_map<std::string, Art> art_;
  SDL_Texture* disc_ = nullptr;
  SDL_Texture* missing_ = nullptr;
  int rasterisations_ = 0;
  ArtPrefetch* prefetch_ = nullptr;
};

}  // namespace Engine
