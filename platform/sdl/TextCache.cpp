#include "platform/sdl/TextCache.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/sdl/FrameBudget.h"
#include "platform/sdl/GlyphWarmer.h"

namespace Engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Well-formed sequences decoded; any byte that does not start one is shown as U+FFFD.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    out.push_back(valid ? c : kReplacement);
    i += valid ? static_cast<size_t>(length) : 1;
  }
  return out;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
  if (!TTF_WasInit()) TTF_Init();
}

TextCache::~TextCache() {
  for (auto& [key, label] : labels_)
    if (label.texture) SDL_DestroyTexture(label.texture);
  std::lock_guard faces(FontFaceMutex());
  if (font_) TTF_CloseFont(font_);
}

TTF_Font* TextCache::Font(int pixelSize, int outline) {
  if (!font_ && !fontTried_) {
    fontTried_ = true;
    {
      std::lock_guard faces(FontFaceMutex());
      font_ = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    }
    if (!font_) {
      Log::Error("font " + fontPath_ + " cannot be opened: " + TTF_GetError() + "; labels are not drawn");
      return nullptr;
    }
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    fontSize_ = pixelSize;
    // Labels are laid out as the font lays out a string: shaped by HarfBuzz, these glyphs sit
    // side by side; without it (the web build's library) pairs are kerned from the font's table.
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    kerns_ = major == 0 && minor == 0 && patch == 0;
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

const Glyph& TextCache::GlyphOf(Face& face, uint32_t codepoint, int pixelSize, int outline) {
  auto [it, inserted] = face.glyphs.try_emplace(codepoint);
  Glyph& glyph = it->second;
  if (!inserted) return glyph;
  TTF_Font* font = Font(pixelSize, outline);
  if (!font) return glyph;
  glyph = RasteriseGlyph(font, codepoint);
  ++glyphRenders_;
  return glyph;
}

TextCache::Line TextCache::LayOutLine(std::u32string_view text, Face& face, int pixelSize, int outline) {
  Line line;
  int pen64 = 0, left = 0;
  char32_t previous = 0;
  for (char32_t c : text) {
    if (kerns_ && previous != 0) pen64 += 64 * TTF_GetFontKerningSizeGlyphs32(font_, previous, c);
    previous = c;
    const Glyph& glyph = GlyphOf(face, c, pixelSize, outline);
    const int x = (pen64 + 32) / 64 - glyph.originX;
    line.glyphs.push_back({&glyph, x});
    left = std::min(left, x);
    pen64 += glyph.advance64;
  }
  // A first glyph reaching left of the pen moves the whole line right, as the font engine does.
  for (Placed& p : line.glyphs) {
    p.x -= left;
    line.width = std::max(line.width, p.x + p.glyph->width);
  }
  return line;
}

std::vector<TextCache::Line> TextCache::Layout(const std::u32string& text, Face& face, int pixelSize,
                                               int outline, int wrapLength) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    std::u32string_view paragraph(text.data() + start, end - start);
    if (wrapLength <= 0) {
      lines.push_back(LayOutLine(paragraph, face, pixelSize, outline));
    } else {
      // Greedy: as many whole words on a line as fit; a word wider than a line has one alone.
      size_t from = 0;
      while (true) {
        while (from < paragraph.size() && paragraph[from] == U' ') ++from;
        size_t fits = std::u32string_view::npos;
        for (size_t at = from; at <= paragraph.size(); ++at) {
          if (at < paragraph.size() && paragraph[at] != U' ') continue;
          if (at > from && (at == paragraph.size() || paragraph[at - 1] != U' ')) {
            if (fits != std::u32string_view::npos &&
                LayOutLine(paragraph.substr(from, at - from), face, pixelSize, outline).width > wrapLength)
              break;
            fits = at;
          }
        }
        if (fits == std::u32string_view::npos) fits = paragraph.size();
        lines.push_back(LayOutLine(paragraph.substr(from, fits - from), face, pixelSize, outline));
        from = fits;
        while (from < paragraph.size() && paragraph[from] == U' ') ++from;
        if (from >= paragraph.size()) break;
      }
    }
    start = end + 1;
  }
  return lines;
}

const TextCache::Label& TextCache::Get(const std::string& text, int pixelSize, int outlinePixels,
                                       int wrapWidth) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  outlinePixels = std::clamp(outlinePixels, 0, 32);
  key_.assign(text);
  key_ += '\x1f';
  const int faceKey = FaceKey(pixelSize, outlinePixels);
  key_ += std::to_string(faceKey);
  if (wrapWidth > 0) {
    key_ += '\x1f';
    key_ += std::to_string(wrapWidth);
  }
  auto [it, inserted] = labels_.try_emplace(key_);
  Label& label = it->second;
  label.lastUsed = frame_;
  if (!inserted && !label.pending) {
    // Its glyphs are kept as long as a label of their face is drawn, ready for the next one.
    if (auto f = faces_.find(faceKey); f != faces_.end()) f->second.lastUsed = frame_;
    return label;
  }
  if (text.empty()) return label;
  if (inserted) label.waitingSince = frame_;
  Face& face = faces_[faceKey];
  face.lastUsed = frame_;
  const std::u32string codepoints = DecodeUtf8(text);
  const bool warming = warmer_ && warmer_->Available();
  if (warming) {
    auto missing = [&] {
      missing_.clear();
      for (char32_t c : codepoints)
        if (c != U'\n' && !face.glyphs.contains(c) &&
            std::find(missing_.begin(), missing_.end(), c) == missing_.end())
          missing_.push_back(c);
      return !missing_.empty();
    };
    if (missing()) {
      TakeWarmedGlyphs();
      if (missing() && !waitForGlyphs_ && frame_ - label.waitingSince < kMaxWaitFrames) {
        warmer_->Request(pixelSize, outlinePixels, missing_);
        label.pending = true;
        return label;
      }
    }
    warmer_->Request(pixelSize, outlinePixels, {});  // the rest of the face, for the labels to come
  } else if (budget_ && !waitForGlyphs_) {
    for (char32_t c : codepoints)
      if (c != U'\n' && !face.glyphs.contains(c)) {
        if (budget_->Spent()) {
          label.pending = true;
          return label;
        }
        GlyphOf(face, c, pixelSize, outlinePixels);
      }
  }
  label.pending = false;
  TTF_Font* font = Font(pixelSize, outlinePixels);
  if (!font) return label;
  if (face.lineSkip == 0) face.lineSkip = TTF_FontLineSkip(font);
  // An outline widens every line by itself on both sides: the stroke of a wrapped label gets
  // that much more room, so that it breaks at the same words as its fill.
  const int wrapLength = wrapWidth > 0 ? wrapWidth + 2 * outlinePixels : 0;
  const std::vector<Line> lines = Layout(codepoints, face, pixelSize, outlinePixels, wrapLength);
  int width = wrapLength, lineHeight = 0;
  for (const Line& line : lines) {
    if (wrapLength <= 0) width = std::max(width, line.width);
    for (const Placed& p : line.glyphs) lineHeight = std::max(lineHeight, p.glyph->height);
  }
  const int height = lineHeight + face.lineSkip * static_cast<int>(lines.size() - 1);
  if (width <= 0 || lineHeight <= 0) return label;
  // White everywhere, the coverage in alpha; overlapping glyphs keep the larger coverage.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0x00FFFFFFu);
  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    const int x0 = wrapLength > 0 ? (width - line.width) / 2 : 0;
    const int y0 = face.lineSkip * static_cast<int>(n);
    for (const Placed& p : line.glyphs) {
      const Glyph& g = *p.glyph;
      for (int y = 0; y < g.height && y0 + y < height; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>((y0 + y) * width);
        const uint8_t* coverage = g.alpha.data() + static_cast<size_t>(y * g.width);
        for (int x = std::max(0, -(x0 + p.x)); x < g.width && x0 + p.x + x < width; ++x) {
          uint32_t& pixel = row[x0 + p.x + x];
          pixel = std::max(pixel, (static_cast<uint32_t>(coverage[x]) << 24) | 0x00FFFFFFu);
        }
      }
    }
  }
  label.width = width;
  label.height = height;
  label.texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (label.texture) {
    SDL_UpdateTexture(label.texture, nullptr, pixels_.data(), width * 4);
    SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
    // Drawn at whole pixels one texel a pixel, it needs no filtering (the drawer filters a
    // label it scales).
    SDL_SetTextureScaleMode(label.texture, SDL_ScaleModeNearest);
  }
  ++renders_;
  return label;
}

bool TextCache::MakeAhead() {
  if (!budget_) return false;
  for (auto& [key, face] : faces_) {
    if (face.filled) continue;
    for (char32_t c = U' '; c <= U'~'; ++c) {
      if (face.glyphs.contains(c)) continue;
      if (budget_->Spent()) return true;
      GlyphOf(face, c, FaceKeySize(key), FaceKeyOutline(key));
    }
    face.filled = true;
  }
  return false;
}

void TextCache::TakeWarmedGlyphs() {
  if (takenAt_ == frame_) return;
  takenAt_ = frame_;
  std::vector<GlyphWarmer::Finished> made;
  warmer_->TakeFinished(made);
  for (GlyphWarmer::Finished& f : made) {
    Face& face = faces_[f.face];
    face.glyphs.try_emplace(f.codepoint, std::move(f.glyph));
    face.lastUsed = std::max(face.lastUsed, frame_);
  }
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
  // A face not drawn for the label age has no label left.
  std::erase_if(faces_, [&](const auto& entry) {
    const bool unused = frame_ - entry.second.lastUsed > maxAge;
    if (unused && warmer_) warmer_->Forget(entry.first);
    return unused;
  });
}

}  // namespace Engine
