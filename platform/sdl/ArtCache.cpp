/*
 * Turns named SVG files into textures and keeps them until the scale drifts too far. Requests go
 * through one lookup: without a frame budget the art is rasterised whole on the spot, with one it
 * grows band by band over successive calls and has no texture until the last band is in. Art that
 * fails shares one magenta texture. Opaque art can also be stretched ahead to an exact size, as
 * strips built in small steps.
 */
#include "platform/sdl/ArtCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/SvgHeader.h"
#include "platform/sdl/ArtPrefetch.h"
#include "platform/sdl/FrameBudget.h"

namespace Engine {

// SDL_RWFromConstMem does not copy, so `svg` must stay alive until the load returns. The caller
// frees the surface.
SDL_Surface* RasteriseSvg(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* made = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return made;
}

namespace {

// A first band's pixels, before the time it takes tells how fast this device rasterises this
// art (files differ a lot in their cost a pixel), and the fewest rows a band has: a band costs
// the whole file's parsing again.
constexpr int kFirstBandPixels = 32 * 1024;
constexpr int kMinBandRows = 8;

// Takes over the surface and frees it even when no texture can be made; null passes through as
// null.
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
      // At size 64 the last pixel of row 32 has its centre 31.504 from the disc's, so its alpha is
      // 32 - 31.504 = 0.496, stored as 126.
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of soft edge
      px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a * 255));
    }
  return s;
}

// Answers false when it cannot tell (no surface, not 32 bits, no alpha mask), because a true
// result lets FitOf make strips that are drawn without blending.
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

// Release leaves missing_ alone because entries share it; it goes once, at the end. Half-made
// textures belong to making_ until Advance hands them over.
ArtCache::~ArtCache() {
  for (auto& [name, art] : art_) Release(art);
  for (auto& [name, making] : making_) SDL_DestroyTexture(making.texture);
  for (SDL_Texture* t : {disc_, missing_})
    if (t) SDL_DestroyTexture(t);
}

ArtCache::Art& ArtCache::Lookup(const std::string& name) {
  auto [it, inserted] = art_.try_emplace(name);
  Art& art = it->second;
  // Art is remade when its scale is more than a tenth away from the current one: at scale 2, when
  // made below 1.8 or above 2.2. Failed art is not stale, so a broken file is not read again at
  // each lookup; half-made art is finished at its old scale first.
  bool stale = art.texture && art.texture != missing_ && std::fabs(art.scale - scale_) > 0.1f * scale_;
  if (inserted || stale) {
    Release(art);
    Abandon(name);
    if (std::string problem = Load(name, art); !problem.empty()) {
      if (inserted) Log::Error("art '" + name + "': " + problem);
      art.texture = missing_;
    }
    art.scale = scale_;
  }
  // Load leaves the texture null when it works in bands, and each later lookup carries the work on
  // here.
  if (!art.texture)
    if (auto making = making_.find(name); making != making_.end())
      if (std::string problem = Advance(name, art, making->second); !problem.empty()) {
        Log::Error("art '" + name + "': " + problem);
        Abandon(name);
        art.texture = missing_;
      }
  return art;
}

// An empty result means no error, whether the art is finished or time ran out; art.texture tells
// which. Once finished, the entry behind `m` is erased.
std::string ArtCache::Advance(const std::string& name, Art& art, Making& m) {
  while (m.rows < m.h && !budget_->Spent()) {
    // The rows that fit the time left at the last band's pace: 0.004 s at 1e-7 s a pixel and 1000
    // pixels a row give about 40. A first band 1024 wide gets 32768 / 1024 = 32.
    int rows = m.secondsPerPixel > 0.0 ? static_cast<int>(budget_->Left() / (m.secondsPerPixel * m.w))
                                       : kFirstBandPixels / m.w;
    rows = std::clamp(rows, std::min(kMinBandRows, m.h - m.rows), m.h - m.rows);
    std::string band = m.header.Band(static_cast<float>(m.rows) / m.scale, static_cast<float>(m.w) / m.scale,
                                     static_cast<float>(rows) / m.scale, m.w, rows);
    // Art whose root element cannot show a band is made whole.
    if (band.empty()) rows = m.h - m.rows;
    const std::string& text = band.empty() ? m.header.text : band;
    const double start = budget_->Now();
    SDL_Surface* made = RasteriseSvg(text, m.w, band.empty() ? m.h : rows);
    // SDL_UpdateTexture copies bytes without converting them, so they must be in the texture's own
    // format.
    if (made && made->format->format != SDL_PIXELFORMAT_RGBA32) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(made);
      made = converted;
    }
    if (!made) return "cannot be rasterised: " + std::string(SDL_GetError());
    const SDL_Rect rect{0, m.rows, std::min(m.w, made->w), std::min(rows, made->h)};
    const bool updated = SDL_UpdateTexture(m.texture, &rect, made->pixels, made->pitch) == 0;
    m.opaque = m.opaque && AllOpaque(made);
    SDL_FreeSurface(made);
    if (!updated) return "cannot be drawn into its texture: " + std::string(SDL_GetError());
    m.rows += rows;
    if (const double spent = budget_->Now() - start; spent > 0.0)
      m.secondsPerPixel = spent / (static_cast<double>(rows) * m.w);
  }
  if (m.rows < m.h) return {};
  art.texture = m.texture;
  art.opaque = m.opaque;
  SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(art.texture, SDL_ScaleModeLinear);
  ++rasterisations_;
  making_.erase(name);
  return {};
}

void ArtCache::Abandon(const std::string& name) {
  if (auto making = making_.find(name); making != making_.end()) {
    SDL_DestroyTexture(making->second.texture);
    making_.erase(making);
  }
}

// Returns true while files remain to be made. The folder is listed once, and one that cannot be
// opened gives an empty list.
bool ArtCache::MakeAhead() {
  if (!budget_) return false;
  if (!aheadListed_) {
    aheadListed_ = true;
    std::vector<std::pair<std::uintmax_t, std::string>> files;
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(artDir_, ec))
      if (file.path().extension() == ".svg")
        files.emplace_back(file.file_size(ec), file.path().stem().string());
    // The largest files first: the screens' backdrops, the costliest to meet unmade.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [size, name] : files) ahead_.push_back(std::move(name));
  }
  // The index moves on only when there is a texture, so half-made art is resumed by the next call.
  // Failed art has missing_ and does not hold up the rest.
  while (aheadNext_ < ahead_.size() && !budget_->Spent())
    if (Lookup(ahead_[aheadNext_]).texture) ++aheadNext_;
  return aheadNext_ < ahead_.size();
}

void ArtCache::Release(Art& art) {
  if (art.texture && art.texture != missing_) SDL_DestroyTexture(art.texture);
  for (Art::Fit& fit : art.fits) Destroy(fit);
  art.texture = nullptr;
  art.fits = {};
  art.opaque = false;
}

// Runs all the steps at once, whatever the time. The pointer is into the art's two slots, so
// asking for another size of the same art changes what it points to.
const ArtCache::Art::Fit* ArtCache::Fitted(const std::string& name, int w, int h) {
  Art& art = Lookup(name);
  Art::Fit* fit = FitOf(art, w, h);
  if (!fit) return nullptr;
  while (!fit->Ready())
    if (!Step(art, *fit)) return nullptr;
  return fit;
}

// Does at most one step. True means no step is left to do: the fit is ready, has failed or cannot
// be made now.
bool ArtCache::FitAhead(const std::string& name, int w, int h) {
  Art& art = Lookup(name);
  Art::Fit* fit = FitOf(art, w, h);
  if (!fit || fit->Ready()) return true;
  return !Step(art, *fit) || fit->Ready();
}

ArtCache::Art::Fit* ArtCache::FitOf(Art& art, int w, int h) {
  if (!art.opaque || w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) return nullptr;
  std::array<Art::Fit, 2>& fits = art.fits;
  // Slot 0 holds the size asked for last and slot 1 the one before, so two alternating sizes are
  // both kept and a third evicts the older.
  if (fits[1].count > 0 && fits[1].w == w && fits[1].h == h) std::swap(fits[0], fits[1]);
  if (fits[0].count > 0 && fits[0].w == w && fits[0].h == h) return &fits[0];
  Destroy(fits[1]);
  fits[1] = fits[0];
  // The strips now belong to slot 1; without this clearing both slots would destroy them.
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
    // The last strip takes the remainder: 1000 rows in strips of 300 give 300, 300, 300 and 100.
    const int rows = std::min(stripH, fit.h - fit.made * stripH);
    SDL_Texture* strip =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fit.w, rows);
    if (!strip) {
      // Destroy also sets the count to 0, so FitOf no longer matches this slot and a later request
      // starts afresh.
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
  // Without blending the art overwrites the new strip, whose contents are undefined, instead of
  // mixing with them.
  SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_NONE);
  // The full stretch shifted up: for strip 2 of 300 rows y is -600, so rows 600 to 899 land in it
  // and the rest is clipped.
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

// An empty result is success, but with a budget it only means the making has begun: the texture is
// still null, and the header waits in making_ for Advance.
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
  if (budget_) {
    // Made in bands into a texture of the size the rasteriser gives: the art's own shape.
    Making m;
    // The smaller factor, so that both sides fit. Art of 100 x 50.4 at scale 2 asks for 200 x 100,
    // so the factor is 100 / 50.4 = 1.984 and m.w is 198.4 rounded up to 199.
    m.scale = std::min(static_cast<float>(w) / header.width, static_cast<float>(h) / header.height);
    m.w = std::clamp(static_cast<int>(std::ceil(header.width * m.scale)), 1, kMaxTextureSide);
    m.h = std::clamp(static_cast<int>(std::ceil(header.height * m.scale)), 1, kMaxTextureSide);
    m.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, m.w, m.h);
    if (!m.texture) return path + ": cannot be rasterised: " + SDL_GetError();
    m.header = std::move(header);
    making_.insert_or_assign(name, std::move(m));
    return {};
  }
  SDL_Surface* sized = prefetch_ ? prefetch_->Take(name, w, h) : nullptr;
  if (!sized) {
    SDL_RWops* rw = SDL_RWFromConstMem(header.text.data(), static_cast<int>(header.text.size()));
    if (!rw) return SDL_GetError();
    sized = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
  }
  // Has to come before TextureFrom, which frees the surface.
  art.opaque = AllOpaque(sized);
  art.texture = TextureFrom(renderer_, sized);
  ++rasterisations_;
  return art.texture ? std::string() : path + ": cannot be rasterised: " + SDL_GetError();
}

}  // namespace Engine
