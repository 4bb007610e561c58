#include "platform/sdl/TextCache.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Engine {

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
  if (!TTF_WasInit()) TTF_Init();
}

TextCache::~TextCache() {
  for (auto& [key, label] : labels_)
    if (label.texture) SDL_DestroyTexture(label.texture);
  if (font_) TTF_CloseFont(font_);
}

TTF_Font* TextCache::Font(int pixelSize, int outline) {
  if (!font_ && !fontTried_) {
    fontTried_ = true;
    font_ = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!font_) {
      Log::Error("font " + fontPath_ + " cannot be opened: " + TTF_GetError() + "; labels are not drawn");
      return nullptr;
    }
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    TTF_SetFontWrappedAlign(font_, TTF_WRAPPED_ALIGN_CENTER);
    fontSize_ = pixelSize;
  }
  if (!font_) return nullptr;
  // One face for every size and outline: a face's first glyph costs the hinter about 0.7 ms
  // of set-up, a frame's budget spent again by every face opened, while resizing one is cheap.
  if (pixelSize != fontSize_) {
    if (TTF_SetFontSize(font_, pixelSize) != 0) return nullptr;
    fontSize_ = pixelSize;
  }
  if (outline != fontOutline_) {
    TTF_SetFontOutline(font_, outline);
    fontOutline_ = outline;
  }
  return font_;
}

const TextCache::Label& TextCache::Get(const std::string& text, int pixelSize, int outlinePixels,
                                       int wrapWidth) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  outlinePixels = std::clamp(outlinePixels, 0, 32);
  key_.assign(text);
  key_ += '\x1f';
  key_ += std::to_string(pixelSize * 64 + outlinePixels);
  if (wrapWidth > 0) {
    key_ += '\x1f';
    key_ += std::to_string(wrapWidth);
  }
  auto [it, inserted] = labels_.try_emplace(key_);
  Label& label = it->second;
  label.lastUsed = frame_;
  if (!inserted || text.empty()) return label;
  TTF_Font* font = Font(pixelSize, outlinePixels);
  if (!font) return label;
  SDL_Color white{255, 255, 255, 255};
  // An outline widens every line by itself on both sides: the stroke of a wrapped label gets
  // that much more room, so that it breaks at the same words as its fill.
  const int wrapLength = wrapWidth + 2 * outlinePixels;
  SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                                  static_cast<Uint32>(wrapLength))
                                 : TTF_RenderUTF8_Blended(font, text.c_str(), white);
  if (!s) return label;
  label.width = s->w;
  label.height = s->h;
  label.texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (label.texture) {
    SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
    // Drawn at whole pixels one texel a pixel, it needs no filtering (the drawer filters a
    // label it scales).
    SDL_SetTextureScaleMode(label.texture, SDL_ScaleModeNearest);
  }
  ++renders_;
  return label;
}

void TextCache::EndFrame(uint64_t maxAge) {
  ++frame_;
  for (auto it = labels_.begin(); it != labels_.end();) {
    if (frame_ - it->second.lastUsed > maxAge) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Engine
