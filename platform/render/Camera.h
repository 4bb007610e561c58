#pragma once
#include "platform/core/Vector.h"
#include "platform/render/Rect.h"

namespace Engine {

// The orthographic play-field camera and the UI canvas, both letterboxed into the window.
//
// Three spaces:
//  - world: units of the play field, x right, y up; the view is 7.2 x 12.8 units around
//    `position`.
//  - screen: drawable pixels of the window, origin top-left, y down. On high-DPI displays
//    these differ from the window's points by PixelDensity(); the back end converts event
//    positions with PointsToPixels before handing them to the engine.
//  - canvas: the 540 x 960 UI reference canvas, origin at its centre, y up, scaled to the
//    same viewport as the world.
class Camera {
 public:
  static constexpr float kHalfHeight = 6.4f;
  static constexpr float kAspect = 0.5625f;  // width / height
  static constexpr float kCanvasWidth = 540.0f;
  static constexpr float kCanvasHeight = 960.0f;

  // World point at the centre of the view (moved for screen shake).
  Vector2 position;

  // Set by the back end whenever the window changes. Sizes are drawable pixels; the
  // density is drawable pixels per window point (1 on ordinary displays).
  void SetWindowSize(int widthPixels, int heightPixels, float pixelDensity = 1.0f);
  int WindowWidth() const { return windowWidth_; }
  int WindowHeight() const { return windowHeight_; }
  float PixelDensity() const { return pixelDensity_; }
  Vector2 PointsToPixels(Vector2 points) const { return points * pixelDensity_; }
  Vector2 PixelsToPoints(Vector2 pixels) const { return pixels / pixelDensity_; }

  static constexpr float HalfHeight() { return kHalfHeight; }
  static constexpr float HalfWidth() { return kHalfHeight * kAspect; }
  // The visible play field in world units.
  Rect WorldBounds() const;

  // The part of the window the game draws into, in screen pixels; bars fill the rest.
  Rect Viewport() const { return viewport_; }
  float PixelsPerUnit() const { return viewport_.height / (2.0f * kHalfHeight); }
  float PixelsPerCanvasUnit() const { return viewport_.height / kCanvasHeight; }

  Vector2 WorldToScreen(Vector2 world) const;
  Vector2 ScreenToWorld(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 WorldToCanvas(Vector2 world) const { return ScreenToCanvas(WorldToScreen(world)); }
  Vector2 CanvasToWorld(Vector2 canvas) const { return ScreenToWorld(CanvasToScreen(canvas)); }
  // A canvas rectangle (bottom-left corner, y up) as screen pixels (top-left corner, y down).
  Rect CanvasToScreen(const Rect& canvas) const;

 private:
  int windowWidth_ = 540;
  int windowHeight_ = 960;
  float pixelDensity_ = 1.0f;
  Rect viewport_{0.0f, 0.0f, 540.0f, 960.0f};
};

}  // namespace Engine
