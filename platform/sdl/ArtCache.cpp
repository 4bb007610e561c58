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
  for (Art::Fit& fit : art.fits)
    if (fit.texture) SDL_DestroyTexture(fit.texture);
  art.texture = nullptr;
  art.fits = {};
  art.opaque = false;
}

SDL_Texture* ArtCache::Fitted(const std::string& name, int w, int h) {
  Art& art = Lookup(name);
  Art::Fit* fit = FitOf(art, w, h);
  if (!fit || (!fit->drawn && !Draw(art, *fit))) return nullptr;
  return fit->texture;
}

bool ArtCache::FitAhead(const std::string& name, int w, int h) {
  Art& art = Lookup(name);
  const int stepsBefore = fitSteps_;
  Art::Fit* fit = FitOf(art, w, h);
  if (!fit) return true;
  if (fitSteps_ != stepsBefore) return false;  // its texture was this call's step
  return fit->drawn || Draw(art, *fit);
}

ArtCache::Art::Fit* ArtCache::FitOf(Art& art, int w, int h) {
  if (!art.opaque || w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) return nullptr;
  std::array<Art::Fit, 2>& fits = art.fits;
  if (fits[1].texture && fits[1].w == w && fits[1].h == h) std::swap(fits[0], fits[1]);
  if (fits[0].texture && fits[0].w == w && fits[0].h == h) return &fits[0];
  if (fits[1].texture) SDL_DestroyTexture(fits[1].texture);
  fits[1] = fits[0];
  fits[0] = {};
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  ++fitSteps_;
  fits[0] = {texture, w, h, false};
  return &fits[0];
}

// Stretched once by the renderer itself, as it stretched the art every frame: the same pixels,
// and no stretching or uploading on the game thread.
bool ArtCache::Draw(Art& art, Art::Fit& fit) {
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  bool drawn = SDL_SetRenderTarget(renderer_, fit.texture) == 0;
  SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_NONE);
  drawn = drawn && SDL_RenderCopy(renderer_, art.texture, nullptr, nullptr) == 0;
  SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, previous);
  ++fitSteps_;
  if (!drawn) {
    SDL_DestroyTexture(fit.texture);
    fit = {};
    return false;
  }
  fit.drawn = true;
  return true;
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
