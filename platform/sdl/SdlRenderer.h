#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/sdl/ArtCache.h"
#include "platform/sdl/TextCache.h"

namespace Engine {

// Draws a DrawList with SDL_Renderer: world quads through the camera, batched into one
// SDL_RenderGeometry call per run of the same texture, then the UI in canvas order. It
// draws only; the caller presents (or reads the pixels for a screenshot first).
class SdlRenderer : public RenderBackend {
 public:
  SdlRenderer(SDL_Renderer* renderer, const std::string& dataDir, const std::string& fontPath);
  void Present(const DrawList& list, const Camera& camera) override;

  ArtCache& Art() { return art_; }
  TextCache& Text() { return text_; }
  int GeometryCalls() const { return geometryCalls_; }
  // Art and glyphs are made within this budget (see ArtCache and TextCache).
  void SetBudget(FrameBudget* budget) {
    art_.SetBudget(budget);
    text_.SetBudget(budget);
  }
  // Makes what the next screens may need, within the budget; false once all is made.
  bool MakeAhead() { return art_.MakeAhead() || text_.MakeAhead(); }
  // Drawings the last picture left out because their art or label was not made yet.
  int Waiting() const { return waiting_; }

 private:
  struct Corner {
    float x, y, u, v;
  };
  // Sprites come in runs of the same art, so the last name looked up is kept.
  SDL_Texture* SpriteTexture(const std::string& name);
  // Opaque art hiding the whole viewport (a backdrop): the last such UI image, else the first
  // world quad if it is one. Nothing under it need be drawn, and it is drawn from its art
  // fitted to its pixels.
  struct CoverArt {
    const std::string* sprite;
    Rect screen;
    Color tint;
    const void* item;               // the WorldQuad or UiItem it stands for
    std::optional<size_t> uiIndex;  // a UiItem's place in the list: the world and all before it are hidden
  };
  // The same with its art fitted to its whole pixels.
  struct Cover {
    const ArtCache::Art::Fit* fit;  // the art fitted to `screen`, unblended and unfiltered
    SDL_Rect screen;
    SDL_Color tint;
    const void* item;
    std::optional<size_t> uiIndex;
  };
  std::optional<Cover> OpaqueCover(const DrawList& list, const Camera& camera);
  std::optional<CoverArt> UiCoverArt(const DrawList& list, const Camera& camera);
  // The world's own backdrop, hidden or not under a UI cover.
  std::optional<CoverArt> WorldCoverArt(const DrawList& list, const Camera& camera);
  std::optional<Cover> Fit(const CoverArt& art);
  static SDL_Rect WholePixels(const Rect& screen);
  bool CoversViewport(const Rect& screen) const;
  // A software GL driver compiles a pipeline the first time each kind of drawing is used
  // (untextured, textured, filtered or not), several milliseconds each: each is drawn once
  // into a small texture here, so that no frame pays for it.
  void WarmUp();
  int TexturesMade() const { return art_.Rasterisations() + art_.FitSteps() + text_.Renders(); }
  void DrawWorldQuad(const WorldQuad& q, const Camera& camera);
  void DrawImage(const UiImage& image, const Camera& camera);
  void DrawText(const UiText& text, const Camera& camera);
  void DrawRoundedRect(const Rect& screen, float radius, SDL_Color color);
  void Quad(SDL_Texture* texture, const Corner (&c)[4], SDL_Color color);
  void Triangle(SDL_Texture* texture, const Corner& a, const Corner& b, const Corner& c, SDL_Color color);
  // Labels are made unfiltered for drawing at whole pixels; one drawn scaled is filtered.
  static void FilterIfScaled(SDL_Texture* label, float scale);
  void UseTexture(SDL_Texture* texture);
  void SetClip(const SDL_Rect* clip);
  void Flush();

  SDL_Renderer* renderer_;
  ArtCache art_;
  TextCache text_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  std::string lastSprite_;
  SDL_Texture* lastSpriteTexture_ = nullptr;
  SDL_Rect viewport_{};
  int geometryCalls_ = 0;
  int waiting_ = 0;
  int quietFramesUnderCover_ = 0;
};

}  // namespace Engine
