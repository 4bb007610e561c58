/*
 * Fits a viewport of fixed aspect into the window and converts points between world, canvas and
 * screen by scaling about the viewport's centre, with y negated because screen y runs down.
 */
#include "platform/render/Camera.h"

namespace Engine {

void Camera::SetWindowSize(int widthPixels, int heightPixels, float pixelDensity) {
  // Sizes below 1 become 1, which keeps the divisions here and in the screen conversions away from
  // zero.
  windowWidth_ = widthPixels > 0 ? widthPixels : 1;
  windowHeight_ = heightPixels > 0 ? heightPixels : 1;
  pixelDensity_ = pixelDensity > 0.0f ? pixelDensity : 1.0f;
  float w = static_cast<float>(windowWidth_), h = static_cast<float>(windowHeight_);
  // Too wide: bars left and right; too tall: bars above and below.
  if (w / h > kAspect)
    viewport_ = {(w - h * kAspect) * 0.5f, 0.0f, h * kAspect, h};
  else
    viewport_ = {0.0f, (h - w / kAspect) * 0.5f, w, w / kAspect};
}

Rect Camera::WorldBounds() const {
  return Rect::FromCenter(position, {2.0f * HalfWidth(), 2.0f * kHalfHeight});
}

Vector2 Camera::WorldToScreen(Vector2 world) const {
  float ppu = PixelsPerUnit();
  Vector2 c = viewport_.Center();
  return {c.x + (world.x - position.x) * ppu, c.y - (world.y - position.y) * ppu};
}

Vector2 Camera::ScreenToWorld(Vector2 screen) const {
  float ppu = PixelsPerUnit();
  Vector2 c = viewport_.Center();
  return {position.x + (screen.x - c.x) / ppu, position.y - (screen.y - c.y) / ppu};
}

Vector2 Camera::CanvasToScreen(Vector2 canvas) const {
  float s = PixelsPerCanvasUnit();
  Vector2 c = viewport_.Center();
  return {c.x + canvas.x * s, c.y - canvas.y * s};
}

Vector2 Camera::ScreenToCanvas(Vector2 screen) const {
  float s = PixelsPerCanvasUnit();
  Vector2 c = viewport_.Center();
  return {(screen.x - c.x) / s, -(screen.y - c.y) / s};
}

Rect Camera::CanvasToScreen(const Rect& canvas) const {
  // The canvas rectangle's y is its bottom edge, so the top is y + height. With the default
  // viewport, {0, 0, 100, 50} starts at screen (270, 430).
  Vector2 topLeft = CanvasToScreen(Vector2{canvas.x, canvas.y + canvas.height});
  float s = PixelsPerCanvasUnit();
  return {topLeft.x, topLeft.y, canvas.width * s, canvas.height * s};
}

}  // namespace Engine
