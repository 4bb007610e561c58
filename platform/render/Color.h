#pragma once
#include <cstdint>
#include <string_view>

namespace Engine {

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // 0xRRGGBB, as art tools show it: Color(0xFF8800).
  explicit constexpr Color(uint32_t rgb, float alpha = 1.0f)
      : r(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f),
        g(static_cast<float>((rgb >> 8) & 0xFF) / 255.0f),
        b(static_cast<float>(rgb & 0xFF) / 255.0f),
        a(alpha) {}

  // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional), as written in data files. False on
  // anything else, leaving `out` untouched.
  static bool Parse(std::string_view text, Color& out);

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 1, 0, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace Engine
