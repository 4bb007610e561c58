#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// The size an SVG file declares for itself, read from its root element before anything is
// rasterised: a rasteriser allocates that many pixels first, so an art file that asks for
// 30000 x 30000 must be refused here, not found out by running out of memory.
struct SvgHeader {
  static constexpr size_t kMaxBytes = 1u << 20;  // the largest shipped art is a few kB
  // Art units; the largest shipped art is the level map's 540 x 3190 (1.7 million pixels).
  static constexpr float kMaxSide = 4096.0f;
  static constexpr float kMaxArea = 4096.0f * 1024.0f;

  float width = 0.0f;
  float height = 0.0f;
  std::string text;     // the whole file, for the rasteriser
  std::string error;    // empty when the file may be rasterised
  std::string warning;  // what is drawn otherwise than the file asks, for the log

  // `file` as messages name it. Reads at most kMaxBytes.
  static SvgHeader Read(const std::filesystem::path& file);
  static SvgHeader Parse(std::string text, std::string_view file);
  // The file with its root element showing the band of rows from `top`, `width` by `height`
  // art units from the left edge, drawn to `pixelWidth` x `pixelHeight` pixels: a large picture
  // rasterised a band at a time. Empty when the root's viewBox is not its declared size from
  // 0 0 (a band could not be cut from it this way).
  std::string Band(float top, float width, float height, int pixelWidth, int pixelHeight) const;
};

}  // namespace Engine
