#pragma once
#include "platform/core/Vector.h"

namespace Engine {

// An axis-aligned rectangle. (x, y) is the corner with the smallest coordinates: the
// top-left in screen pixels (y down), the bottom-left in canvas or world units (y up).
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static constexpr Rect FromCenter(Vector2 center, Vector2 size) {
    return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
  }
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  // The overlap of two rectangles; zero-sized when they do not overlap.
  constexpr Rect Intersect(const Rect& o) const {
    float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
    float x1 = Max().x < o.Max().x ? Max().x : o.Max().x;
    float y1 = Max().y < o.Max().y ? Max().y : o.Max().y;
    return {x0, y0, x1 > x0 ? x1 - x0 : 0.0f, y1 > y0 ? y1 - y0 : 0.0f};
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace Engine
