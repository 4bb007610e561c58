#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Engine {

// Rendered labels, kept while they are drawn: a label is rendered again only when its
// text, size or outline changes. Textures unused for a while are freed.
class TextCache {
 public:
  struct Label {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
  };

  TextCache(SDL_Renderer* renderer, std::string fontPath);
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  // White text (tinted when drawn); nullptr texture if the font is missing.
  // With wrapWidth > 0 the text is broken into lines at most that many pixels wide (plus the
  // outline on each side: a stroke breaks where its fill does).
  const Label& Get(const std::string& text, int pixelSize, int outlinePixels, int wrapWidth = 0);
  // Called once per frame: frees labels not drawn for `maxAge` frames.
  void EndFrame(uint64_t maxAge = 120);
  int Renders() const { return renders_; }
  size_t Size() const { return labels_.size(); }

 private:
  // The font set to that size and outline; nullptr when it cannot be opened.
  TTF_Font* Font(int pixelSize, int outline);

  SDL_Renderer* renderer_;
  std::string fontPath_;
  std::unordered_map<std::string, Label> labels_;
  TTF_Font* font_ = nullptr;
  bool fontTried_ = false;
  int fontSize_ = 0;
  int fontOutline_ = 0;
  std::string key_;
  uint64_t frame_ = 0;
  int renders_ = 0;
};

}  // namespace Engine
