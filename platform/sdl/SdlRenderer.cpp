#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Engine {
namespace {

// Textures made a frame for drawings hidden under an opaque cover.
constexpr int kHiddenTexturesPerFrame = 4;
// Frames in a row that make nothing under a cover before the world's backdrop is fitted under
// it: the first frames of a loading screen make its own labels and those hidden under it.
constexpr int kQuietFramesBeforeBackdrop = 10;

// Clamped before the cast, so that a value out of range saturates instead of wrapping: 0.5 gives
// 128 and 1.2 gives 255.
SDL_Color ToSdl(const Color& c) {
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Rounds outward, so no partly covered pixel is lost: x 10.4 with width 5.2 spans 10 to 16, a
// width of 6. WholePixels rounds to the nearest pixel instead.
SDL_Rect ToSdl(const Rect& r) {
  int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
  return {x0, y0, x1 - x0, y1 - y0};
}

// Splits [start, start + length) at whole numbers, so a repeating texture can be drawn as
// separate quads (SDL_Renderer clamps texture coordinates). Calls fn(t0, t1, uv0, uv1)
// with t the fraction along the quad.
template <class Fn>
void ForEachWrap(float start, float length, Fn fn) {
  if (length <= 0.0f) return;
  float end = start + length;
  float s = start;
  // A start of 0.25 and a length of 1.5 give two pieces: t 0 to 0.5 with uv 0.25 to 1, then t 0.5
  // to 1 with uv 0 to 0.75. The guard ends the loop after 64 pieces whatever the length.
  for (int guard = 0; s < end - 1e-6f && guard < 64; ++guard) {
    // The epsilon counts a start a hair below a whole number as that number; otherwise rounding
    // error would produce a sliver of the previous tile.
    float base = std::floor(s + 1e-6f);
    float segEnd = std::min(end, base + 1.0f);
    fn((s - start) / length, (segEnd - start) / length, s - base, segEnd - base);
    s = segEnd;
  }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::string& dataDir, const std::string& fontPath)
    : renderer_(renderer), art_(renderer, dataDir + "/art"), text_(renderer, fontPath) {
  // SDL_RenderGeometry without a texture blends by the renderer's draw mode, so translucent plain
  // rectangles depend on this line.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  WarmUp();
}

void SdlRenderer::WarmUp() {
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
  // Warming up only moves a cost forward, so a renderer without target textures just goes without
  // it.
  if (!target || SDL_SetRenderTarget(renderer_, target) != 0) {
    if (target) SDL_DestroyTexture(target);
    return;
  }
  const SDL_Rect clip{0, 0, 4, 4};
  SetClip(&clip);
  Corner c[4] = {{0, 0, 0, 0}, {4, 0, 1, 0}, {4, 4, 1, 1}, {0, 4, 0, 1}};
  const SDL_Color white{255, 255, 255, 255};
  Quad(nullptr, c, white);
  Flush();
  Quad(art_.Disc(), c, white);
  Flush();
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  // The mode found here is put back below, because every later disc is drawn with this same
  // texture.
  SDL_GetTextureScaleMode(art_.Disc(), &mode);
  SDL_SetTextureScaleMode(art_.Disc(),
                          mode == SDL_ScaleModeNearest ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  Quad(art_.Disc(), c, white);
  Flush();
  SDL_SetTextureScaleMode(art_.Disc(), mode);
  // SDL may hold geometry back in its own queue; this makes it reach the driver now rather than in
  // the first frame.
  SDL_RenderFlush(renderer_);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_DestroyTexture(target);
}

void SdlRenderer::Present(const DrawList& list, const Camera& camera) {
  geometryCalls_ = 0;
  waiting_ = 0;
  art_.SetScale(camera.PixelsPerCanvasUnit());
  lastSpriteTexture_ = nullptr;  // the scale may have changed the art
  SDL_RenderSetClipRect(renderer_, nullptr);
  viewport_ = ToSdl(camera.Viewport());
  // Every pixel costs a software renderer: what a backdrop hides is not drawn.
  const std::optional<Cover> cover = OpaqueCover(list, camera);
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  if (!cover || viewport_.x > 0 || viewport_.y > 0 || viewport_.w < outputW || viewport_.h < outputH) {
    SDL_Color bar = ToSdl(list.barColor);
    SDL_SetRenderDrawColor(renderer_, bar.r, bar.g, bar.b, 255);
    SDL_RenderClear(renderer_);
  }
  if (!cover) {
    SDL_Color back = ToSdl(list.backgroundColor);
    SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
    SDL_RenderFillRect(renderer_, &viewport_);
  }

  SetClip(&viewport_);
  bool clipped = false;
  auto drawUi = [&](const UiItem& item) {
    if (item.clipped != clipped || item.clipped) {
      SDL_Rect r = item.clipped ? ToSdl(camera.CanvasToScreen(item.clip)) : viewport_;
      SDL_Rect c;
      if (!SDL_IntersectRect(&r, &viewport_, &c)) c = {0, 0, 0, 0};
      SetClip(&c);
      clipped = item.clipped;
    }
    if (item.kind == UiItemKind::Image)
      DrawImage(item.image, camera);
    else
      DrawText(item.text, camera);
  };
  auto drawCover = [&] {
    if (clipped) SetClip(&viewport_);
    clipped = false;
    const SDL_Rect& r = cover->screen;
    const ArtCache::Art::Fit& fit = *cover->fit;
    const float x0 = static_cast<float>(r.x), x1 = static_cast<float>(r.x + r.w);
    for (int i = 0; i < fit.count; ++i) {
      const float top = static_cast<float>(r.y + i * fit.StripHeight());
      const float bottom = static_cast<float>(r.y + std::min(r.h, (i + 1) * fit.StripHeight()));
      Corner c[4] = {{x0, top, 0, 0}, {x1, top, 1, 0}, {x1, bottom, 1, 1}, {x0, bottom, 0, 1}};
      Quad(fit.strips[static_cast<size_t>(i)], c, cover->tint);
    }
  };
  // A cover in the UI hides the world and every UI item before it. They are drawn under it
  // only to make their textures ahead, a few a frame, so that the frame it goes away (a
  // loading screen's) does not make them all at once.
  const size_t firstUi = cover && cover->uiIndex ? *cover->uiIndex + 1 : 0;
  const int madeBefore = TexturesMade();
  auto budgetLeft = [&] { return firstUi == 0 || TexturesMade() - madeBefore < kHiddenTexturesPerFrame; };
  if (cover && firstUi == 0) drawCover();
  for (size_t i = 0; i < list.World().Size() && budgetLeft(); ++i)
    if (!cover || &list.World()[i] != cover->item) DrawWorldQuad(list.World()[i], camera);
  for (size_t i = 0; i + 1 < firstUi && budgetLeft(); ++i) drawUi(list.Ui()[i]);
  if (firstUi > 0) drawCover();
  for (size_t i = firstUi; i < list.Ui().Size(); ++i)
    if (!cover || &list.Ui()[i] != cover->item) drawUi(list.Ui()[i]);
  Flush();
  // The world's own backdrop is fitted under the cover too, once the frames under it have gone
  // quiet, so that the frame the cover goes away does not fit it.
  quietFramesUnderCover_ = firstUi > 0 && TexturesMade() == madeBefore ? quietFramesUnderCover_ + 1 : 0;
  if (quietFramesUnderCover_ >= kQuietFramesBeforeBackdrop)
    if (std::optional<CoverArt> backdrop = WorldCoverArt(list, camera)) {
      const SDL_Rect pixels = WholePixels(backdrop->screen);
      art_.FitAhead(*backdrop->sprite, pixels.w, pixels.h);
    }
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_.EndFrame();
}

// The UI goes first because its cover hides the world as well. If the art found has no fit, the
// result is empty and Present draws everything the ordinary way.
std::optional<SdlRenderer::Cover> SdlRenderer::OpaqueCover(const DrawList& list, const Camera& camera) {
  std::optional<CoverArt> art = UiCoverArt(list, camera);
  if (!art) art = WorldCoverArt(list, camera);
  return art ? Fit(*art) : std::nullopt;
}

// The last opaque art over the whole viewport in the UI (a screen's backdrop) hides all drawn
// before it, the world included.
std::optional<SdlRenderer::CoverArt> SdlRenderer::UiCoverArt(const DrawList& list, const Camera& camera) {
  // Searched from the end, because the last cover hides the most. The decrement inside the test
  // lets an unsigned index stop at 0 without wrapping.
  for (size_t i = list.Ui().Size(); i-- > 0;) {
    const UiItem& candidate = list.Ui()[i];
    const UiImage& image = candidate.image;
    // A clip, a partial fill or a translucent tint could let what lies beneath show, and a border
    // would stretch the art unevenly. A corner radius needs no test, as DrawImage rounds only
    // images without a sprite. The art is looked up last, once the cheap tests have passed.
    if (candidate.kind != UiItemKind::Image || candidate.clipped || image.sprite.empty() ||
        image.fill != FillDirection::None || image.border > 0.0f || ToSdl(image.color).a != 255 ||
        !art_.Get(image.sprite).opaque)
      continue;
    const Rect r = camera.CanvasToScreen(image.rect);
    if (CoversViewport(r)) return CoverArt{&image.sprite, r, image.color, &candidate, i};
  }
  return std::nullopt;
}

std::optional<SdlRenderer::CoverArt> SdlRenderer::WorldCoverArt(const DrawList& list, const Camera& camera) {
  // Only the first quad can be the backdrop: all other quads are drawn over it, so none is wrongly
  // hidden.
  if (list.World().Size() == 0) return std::nullopt;
  const WorldQuad& q = list.World()[0];
  // The fitted art is laid straight across the screen once, so a quad that turns, flips, shifts or
  // repeats its texture cannot be replaced by it.
  if (q.shape != QuadShape::Sprite || ToSdl(q.color).a != 255 || q.rotation != 0.0f || q.flipX || q.flipY ||
      q.uvOffset.x != 0.0f || q.uvOffset.y != 0.0f || q.uvRepeat.x != 1.0f || q.uvRepeat.y != 1.0f)
    return std::nullopt;
  // World y points up and screen y down, so the two corners can swap order; the minimum and the
  // absolute difference give a rectangle of positive size.
  Vector2 a = camera.WorldToScreen(q.center - q.size * 0.5f),
          b = camera.WorldToScreen(q.center + q.size * 0.5f);
  const Rect screen{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  if (!CoversViewport(screen)) return std::nullopt;
  // The result points into the draw list and must not outlive it. The empty index marks a cover
  // that hides no UI item.
  return CoverArt{&q.sprite, screen, q.color, &q, std::nullopt};
}

std::optional<SdlRenderer::Cover> SdlRenderer::Fit(const CoverArt& art) {
  const SDL_Rect pixels = WholePixels(art.screen);
  const ArtCache::Art::Fit* fitted = art_.Fitted(*art.sprite, pixels.w, pixels.h);
  // Without fitted art there is no cover, and the caller must not skip anything.
  if (!fitted) return std::nullopt;
  return Cover{fitted, pixels, ToSdl(art.tint), art.item, art.uiIndex};
}

// Whole pixels, so that the fitted art lands one texel a pixel; a camera shake moves it by
// whole pixels.
SDL_Rect SdlRenderer::WholePixels(const Rect& screen) {
  // The edges are rounded, not the size, so rectangles that share an edge still meet: x 0.4 with
  // width 10.2 spans 0 to 11, although the width alone would round to 10.
  const int x0 = static_cast<int>(std::lround(screen.x)), y0 = static_cast<int>(std::lround(screen.y));
  const int x1 = static_cast<int>(std::lround(screen.x + screen.width)),
            y1 = static_cast<int>(std::lround(screen.y + screen.height));
  return {x0, y0, x1 - x0, y1 - y0};
}

bool SdlRenderer::CoversViewport(const Rect& screen) const {
  // Compared after rounding, as it will be drawn: art starting at 0.4 still covers a viewport that
  // starts at 0.
  const SDL_Rect r = WholePixels(screen);
  return r.x <= viewport_.x && r.y <= viewport_.y && r.x + r.w >= viewport_.x + viewport_.w &&
         r.y + r.h >= viewport_.y + viewport_.h;
}

void SdlRenderer::DrawWorldQuad(const WorldQuad& q, const Camera& camera) {
  SDL_Texture* texture = q.shape == QuadShape::Sprite ? SpriteTexture(q.sprite)
                         : q.shape == QuadShape::Disc ? art_.Disc()
                                                      : nullptr;
  SDL_Color color = ToSdl(q.color);
  if (color.a == 0) return;
  if (q.shape == QuadShape::Sprite && !texture) {
    ++waiting_;
    return;
  }
  Vector2 half = q.size * 0.5f;
  Vector2 ax = Rotate({1, 0}, q.rotation), ay = Rotate({0, 1}, q.rotation);
  auto at = [&](float fx, float fy) {  // fx, fy in 0..1 from the top-left corner
    Vector2 local{(fx - 0.5f) * 2.0f * half.x, (0.5f - fy) * 2.0f * half.y};
    return camera.WorldToScreen(q.center + ax * local.x + ay * local.y);
  };
  ForEachWrap(q.uvOffset.x, q.uvRepeat.x, [&](float tx0, float tx1, float u0, float u1) {
    ForEachWrap(q.uvOffset.y, q.uvRepeat.y, [&](float ty0, float ty1, float v0, float v1) {
      float ul = q.flipX ? 1.0f - u0 : u0, ur = q.flipX ? 1.0f - u1 : u1;
      float vt = q.flipY ? 1.0f - v0 : v0, vb = q.flipY ? 1.0f - v1 : v1;
      Vector2 p0 = at(tx0, ty0), p1 = at(tx1, ty0), p2 = at(tx1, ty1), p3 = at(tx0, ty1);
      Corner c[4] = {{p0.x, p0.y, ul, vt}, {p1.x, p1.y, ur, vt}, {p2.x, p2.y, ur, vb}, {p3.x, p3.y, ul, vb}};
      Quad(texture, c, color);
    });
  });
}

SDL_Texture* SdlRenderer::SpriteTexture(const std::string& name) {
  // The null test matters after Present has cleared the texture: lastSprite_ may still hold this
  // very name, and comparing names alone would return null.
  if (!lastSpriteTexture_ || name != lastSprite_) {
    lastSprite_.assign(name);
    lastSpriteTexture_ = art_.Get(name).texture;
  }
  return lastSpriteTexture_;
}

void SdlRenderer::DrawImage(const UiImage& image, const Camera& camera) {
  SDL_Color color = ToSdl(image.color);
  if (color.a == 0) return;
  Rect r = camera.CanvasToScreen(image.rect);
  float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (image.fill != FillDirection::None && fill <= 0.0f) return;
  const ArtCache::Art* art = image.sprite.empty() ? nullptr : &art_.Get(image.sprite);
  SDL_Texture* texture = art ? art->texture : nullptr;
  if (art && !texture) {
    ++waiting_;
    return;
  }

  if (!art && image.cornerRadius > 0.0f && image.fill == FillDirection::None) {
    DrawRoundedRect(r, image.cornerRadius * camera.PixelsPerCanvasUnit(), color);
    return;
  }
  if (image.fill == FillDirection::Radial && fill < 1.0f) {
    // A fan from the centre, clockwise from the top, with texture coordinates by position.
    Vector2 c = r.Center();
    auto corner = [&](float angle) {
      Vector2 d{std::sin(angle), -std::cos(angle)};
      float k = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
      float u = 0.5f + d.x * k, v = 0.5f + d.y * k;
      return Corner{r.x + u * r.width, r.y + v * r.height, u, v};
    };
    Corner centre{c.x, c.y, 0.5f, 0.5f};
    const int steps = 32;
    const float pi = 3.14159265f;
    float total = fill * 2.0f * pi;
    // The rectangle's corners passed so far are fan points too, or the fan would cut them off.
    float angles[steps + 5];
    int count = 0;
    for (int i = 0; i <= steps; ++i) angles[count++] = total * i / steps;
    for (int k = 0; k < 4; ++k)
      if (float a = pi * (0.25f + 0.5f * k); a < total) angles[count++] = a;
    std::sort(angles, angles + count);
    for (int i = 0; i + 1 < count; ++i)
      Triangle(texture, centre, corner(angles[i]), corner(angles[i + 1]), color);
    return;
  }

  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  switch (image.fill) {
    case FillDirection::LeftToRight:
      r.width *= fill;
      u1 = fill;
      break;
    case FillDirection::RightToLeft:
      r.x += r.width * (1 - fill);
      r.width *= fill;
      u0 = 1 - fill;
      break;
    case FillDirection::TopToBottom:
      r.height *= fill;
      v1 = fill;
      break;
    case FillDirection::BottomToTop:
      r.y += r.height * (1 - fill);
      r.height *= fill;
      v0 = 1 - fill;
      break;
    default:
      break;
  }
  if (art && image.border > 0.0f && image.fill == FillDirection::None) {
    // Nine slices: corners keep their size, edges stretch one way, the middle both.
    float bp = std::min({image.border * camera.PixelsPerCanvasUnit(), r.width * 0.5f, r.height * 0.5f});
    float bu = std::min(0.5f, image.border / art->naturalWidth),
          bv = std::min(0.5f, image.border / art->naturalHeight);
    // The slices meet on whole pixels: a software renderer draws an axis-aligned quad as a
    // rectangle of whole pixels, dropping the fraction of its left edge and of its width
    // apart, so fractional edges (most window sizes) left a pixel unpainted between slices.
    float xs[4] = {std::round(r.x), std::round(r.x + bp), std::round(r.x + r.width - bp),
                   std::round(r.x + r.width)};
    float ys[4] = {std::round(r.y), std::round(r.y + bp), std::round(r.y + r.height - bp),
                   std::round(r.y + r.height)};
    float us[4] = {0, bu, 1 - bu, 1}, vs[4] = {0, bv, 1 - bv, 1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        Corner c[4] = {{xs[i], ys[j], us[i], vs[j]},
                       {xs[i + 1], ys[j], us[i + 1], vs[j]},
                       {xs[i + 1], ys[j + 1], us[i + 1], vs[j + 1]},
                       {xs[i], ys[j + 1], us[i], vs[j + 1]}};
        Quad(texture, c, color);
      }
    return;
  }
  Corner c[4] = {{r.x, r.y, u0, v0},
                 {r.x + r.width, r.y, u1, v0},
                 {r.x + r.width, r.y + r.height, u1, v1},
                 {r.x, r.y + r.height, u0, v1}};
  Quad(texture, c, color);
}

void SdlRenderer::DrawRoundedRect(const Rect& r, float radius, SDL_Color color) {
  radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
  auto rect = [&](float x, float y, float w, float h) {
    Corner c[4] = {
        {x, y, 0.5f, 0.5f}, {x + w, y, 0.5f, 0.5f}, {x + w, y + h, 0.5f, 0.5f}, {x, y + h, 0.5f, 0.5f}};
    Quad(nullptr, c, color);
  };
  // The three rectangles meet on whole pixels, as nine slices do (see DrawImage).
  const float x0 = std::round(r.x), x1 = std::round(r.x + radius), x2 = std::round(r.x + r.width - radius),
              x3 = std::round(r.x + r.width);
  const float y0 = std::round(r.y), y1 = std::round(r.y + radius), y2 = std::round(r.y + r.height - radius),
              y3 = std::round(r.y + r.height);
  rect(x1, y0, x2 - x1, y3 - y0);
  rect(x0, y1, x1 - x0, y2 - y1);
  rect(x2, y1, x3 - x2, y2 - y1);
  const int steps = 8;
  const Vector2 centres[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  for (int k = 0; k < 4; ++k) {
    float start = 3.14159265f * (1.0f + 0.5f * k);
    for (int i = 0; i < steps; ++i) {
      float a0 = start + 1.5707963f * i / steps, a1 = start + 1.5707963f * (i + 1) / steps;
      Corner c{centres[k].x, centres[k].y, 0.5f, 0.5f};
      Corner p0{centres[k].x + std::cos(a0) * radius, centres[k].y + std::sin(a0) * radius, 0.5f, 0.5f};
      Corner p1{centres[k].x + std::cos(a1) * radius, centres[k].y + std::sin(a1) * radius, 0.5f, 0.5f};
      Triangle(nullptr, c, p0, p1, color);
    }
  }
}

void SdlRenderer::DrawText(const UiText& text, const Camera& camera) {
  if (text.text.empty() || text.color.a <= 0.0f) return;
  float ppu = camera.PixelsPerCanvasUnit();
  // The font's line height is about 1.17 times its size.
  int size = std::max(4, static_cast<int>(std::lround(text.fontSize * ppu / 1.17f)));
  int outline = static_cast<int>(std::lround(text.outlineWidth * ppu));
  Rect box = camera.CanvasToScreen(text.rect);
  int wrapWidth = text.wrap ? std::max(1, static_cast<int>(box.width)) : 0;
  const TextCache::Label& label = text_.Get(text.text, size, 0, wrapWidth);
  const TextCache::Label* stroke = outline > 0 ? &text_.Get(text.text, size, outline, wrapWidth) : nullptr;
  // A label shows with its outline or not at all, while either waits for its glyphs.
  if (label.pending || (stroke && stroke->pending)) ++waiting_;
  if (!label.texture || (stroke && stroke->pending)) return;
  // Shrink to fit a label larger than its box, as a phone game does with long numbers.
  float scale = label.width > box.width && box.width > 0 ? box.width / label.width : 1.0f;
  if (text.wrap && label.height * scale > box.height && box.height > 0) scale = box.height / label.height;
  float w = label.width * scale, h = label.height * scale;
  float x = text.align == TextAlign::Left    ? box.x
            : text.align == TextAlign::Right ? box.x + box.width - w
                                             : box.x + (box.width - w) * 0.5f;
  float y = box.y + (box.height - h) * 0.5f;
  if (scale == 1.0f) {  // whole pixels: the label is copied texel for texel, unfiltered
    x = std::round(x);
    y = std::round(y);
  }
  FilterIfScaled(label.texture, scale);
  if (stroke) {
    FilterIfScaled(stroke->texture, scale);
    if (stroke->texture) {
      float o = outline * scale;
      float sw = stroke->width * scale, sh = stroke->height * scale;
      Corner c[4] = {{x - o, y - o, 0, 0},
                     {x - o + sw, y - o, 1, 0},
                     {x - o + sw, y - o + sh, 1, 1},
                     {x - o, y - o + sh, 0, 1}};
      Quad(stroke->texture, c, ToSdl(text.outlineColor.WithAlpha(text.outlineColor.a * text.color.a)));
    }
  }
  Corner c[4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
  Quad(label.texture, c, ToSdl(text.color));
}

void SdlRenderer::FilterIfScaled(SDL_Texture* label, float scale) {
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  // Once filtered it stays so: the mode applies to every drawing of the texture in a frame.
  if (label && scale != 1.0f && SDL_GetTextureScaleMode(label, &mode) == 0 && mode == SDL_ScaleModeNearest)
    SDL_SetTextureScaleMode(label, SDL_ScaleModeLinear);
}

void SdlRenderer::UseTexture(SDL_Texture* texture) {
  // Flush draws with batchTexture_, so the gathered vertices must go out before it changes. Null
  // counts as a texture here and stands for plain colour.
  if (texture != batchTexture_) {
    Flush();
    batchTexture_ = texture;
  }
}

void SdlRenderer::Quad(SDL_Texture* texture, const Corner (&c)[4], SDL_Color color) {
  UseTexture(texture);
  int base = static_cast<int>(vertices_.size());
  for (const Corner& k : c) vertices_.push_back({{k.x, k.y}, color, {k.u, k.v}});
  // Two triangles share the diagonal from corner 0 to corner 2, so the corners must come in order
  // around the quad. The second quad of a batch has base 4 and adds 4, 5, 6, 4, 6, 7.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void SdlRenderer::Triangle(SDL_Texture* texture, const Corner& a, const Corner& b, const Corner& c,
                           SDL_Color color) {
  UseTexture(texture);
  // The indices count from the start of the batch, so triangles and quads can be mixed in it.
  int base = static_cast<int>(vertices_.size());
  for (const Corner* k : {&a, &b, &c}) vertices_.push_back({{k->x, k->y}, color, {k->u, k->v}});
  for (int i : {0, 1, 2}) indices_.push_back(base + i);
}

void SdlRenderer::SetClip(const SDL_Rect* clip) {
  // The clip applies to geometry when it is handed to SDL, so what was gathered under the old one
  // has to go first.
  Flush();
  SDL_RenderSetClipRect(renderer_, clip);
}

void SdlRenderer::Flush() {
  // Callers flush freely; an empty batch costs no call and is not counted.
  if (indices_.empty()) return;
  SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  ++geometryCalls_;
  // Clearing keeps the capacity, so later batches rarely allocate. batchTexture_ stays as it is,
  // and the next drawing with that texture starts a new batch directly.
  vertices_.clear();
  indices_.clear();
}

}  // namespace Engine
