#include "platform/sdl/ArtCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/SvgHeader.h"
#include "platform/sdl/ArtPrefetch.h"

namespace Engine {
namespace {

SDL_Texture* TextureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}

SDL_Surface* MakeDisc(int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<uint32_t*>(s->pixels);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of soft edge
      px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a * 255));
    }
  return s;
}

bool AllOpaque(const SDL_Surface* s) {
  if (!s || s->format->BytesPerPixel != 4 || !s->format->Amask) return false;
  const Uint32 mask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & mask) != mask) return false;
  }
  return true;
}

}  // namespace

ArtCache::ArtCache(SDL_Renderer* renderer, std::string artDir)
    : renderer_(renderer), artDir_(std::move(artDir)) {
  disc_ = TextureFrom(renderer_, MakeDisc(64));
  SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  if (m) SDL_FillRect(m, nullptr, SDL_MapRGBA(m->format, 255, 0, 255, 255));
  missing_ = TextureFrom(renderer_, m);
}

ArtCache::~ArtCache() {
  for (auto& [name, art] : art_) Release(art);
  for (SDL_Texture* t : {disc_, missing_})
    if (t) SDL_DestroyTexture(t);
}

ArtCache::Art& ArtCache::Lookup(const std::string& name) {
  auto [it, inserted] = art_.try_emplace(name);
  Art& art = it->second;
  bool stale = art.texture && art.texture != missing_ && std::fabs(art.scale - scale_) > 0.1f * scale_;
  if (inserted || stale) {
    Release(art);
    if (std::string problem = Load(name, art); !problem.empty()) {
      if (inserted) Log::Error("art '" + name + "': " + problem);
      art.texture = missing_;
    }
    art.scale = scale_;
  }
  return art;
}

void ArtCache::Release(Art& art) {
  if (art.texture && art.texture != missing_) SDL_DestroyTexture(art.texture);
  for (Art::Fit& fit : art.fits) Destroy(fit);
  art.texture = nullptr;
  art.fits = {};
  art.opaque = false;
}

const ArtCache::Art::Fit* ArtCache::Fitted(const std::string& name, int w, int h) {
  Art& art = Lookup(name);
  Art::Fit* fit = FitOf(art, w, h);
  if (!fit) return nullptr;
  while (!fit->Ready())
    if (!Step(art, *fit)) return nullptr;
  return fit;
}

bool ArtCache::FitAhead(const std::string& name, int w, int h) {
  Art& art = Lookup(name);
  Art::Fit* fit = FitOf(art, w, h);
  if (!fit || fit->Ready()) return true;
  return !Step(art, *fit) || fit->Ready();
}

ArtCache::Art::Fit* ArtCache::FitOf(Art& art, int w, int h) {
  if (!art.opaque || w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) return nullptr;
  std::array<Art::Fit, 2>& fits = art.fits;
  if (fits[1].count > 0 && fits[1].w == w && fits[1].h == h) std::swap(fits[0], fits[1]);
  if (fits[0].count > 0 && fits[0].w == w && fits[0].h == h) return &fits[0];
  Destroy(fits[1]);
  fits[1] = fits[0];
  fits[0] = {};
  const long bytes = 4L * w * h;
  fits[0].w = w;
  fits[0].h = h;
  fits[0].count = static_cast<int>(
      std::clamp((bytes + Art::kStripBytes - 1) / Art::kStripBytes, 1L, long{Art::kMaxStrips}));
  return &fits[0];
}

// Each strip is drawn by the renderer itself, as it stretched the art every frame, as the same
// rows of one stretch over the whole fit: the same pixels, and no seams.
bool ArtCache::Step(Art& art, Art::Fit& fit) {
  ++fitSteps_;
  const int stripH = fit.StripHeight();
  if (fit.drawn == fit.made) {
    const int rows = std::min(stripH, fit.h - fit.made * stripH);
    SDL_Texture* strip =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fit.w, rows);
    if (!strip) {
      Destroy(fit);
      return false;
    }
    SDL_SetTextureBlendMode(strip, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(strip, SDL_ScaleModeNearest);
    fit.strips[static_cast<size_t>(fit.made++)] = strip;
    return true;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  bool drawn = SDL_SetRenderTarget(renderer_, fit.strips[static_cast<size_t>(fit.drawn)]) == 0;
  SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_NONE);
  const SDL_Rect whole{0, -fit.drawn * stripH, fit.w, fit.h};
  drawn = drawn && SDL_RenderCopy(renderer_, art.texture, nullptr, &whole) == 0;
  SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, previous);
  if (!drawn) {
    Destroy(fit);
    return false;
  }
  ++fit.drawn;
  return true;
}

void ArtCache::Destroy(Art::Fit& fit) {
  for (int i = 0; i < fit.made; ++i) SDL_DestroyTexture(fit.strips[static_cast<size_t>(i)]);
  fit = {};
}

void ArtCache::RasterSize(const SvgHeader& header, float scale, int& w, int& h) {
  const int naturalWidth = std::max(1, static_cast<int>(std::lround(header.width)));
  const int naturalHeight = std::max(1, static_cast<int>(std::lround(header.height)));
  w = std::clamp(static_cast<int>(std::lround(naturalWidth * scale)), 1, kMaxTextureSide);
  h = std::clamp(static_cast<int>(std::lround(naturalHeight * scale)), 1, kMaxTextureSide);
}

std::string ArtCache::Load(const std::string& name, Art& art) {
  // Names come from data files: one that leads out of the art folder is refused.
  if (std::string refused = Resources::Refusal(name); !refused.empty()) return "refused " + refused;
  const std::string path = artDir_ + "/" + name + ".svg";
  // The declared size first: the rasteriser would allocate whatever the file asks for.
  SvgHeader header = SvgHeader::Read(path);
  if (!header.error.empty()) return header.error;
  if (!header.warning.empty()) Log::Warning(header.warning);
  art.naturalWidth = std::max(1, static_cast<int>(std::lround(header.width)));
  art.naturalHeight = std::max(1, static_cast<int>(std::lround(header.height)));
  int w = 0, h = 0;
  RasterSize(header, scale_, w, h);
  SDL_Surface* sized = prefetch_ ? prefetch_->Take(name, w, h) : nullptr;
  if (!sized) {
    SDL_RWops* rw = SDL_RWFromConstMem(header.text.data(), static_cast<int>(header.text.size()));
    if (!rw) return SDL_GetError();
    sized = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
  }
  art.opaque = AllOpaque(sized);
  art.texture = TextureFrom(renderer_, sized);
  ++rasterisations_;
  return art.texture ? std::string() : path + ": cannot be rasterised: " + SDL_GetError();
}

}  // namespace Engine
