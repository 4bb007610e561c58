#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/Camera.h"

// An offscreen surface with SDL's software renderer on it, and a camera fitted to it: what
// the renderer tests draw into and read pixels back from. Needs no window and no display.
class SoftwareTarget {
 public:
  SoftwareTarget(int width, int height) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    camera.SetWindowSize(width, height);
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;
  ~SoftwareTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  SDL_Renderer* Renderer() const { return renderer_; }
  int Width() const { return surface_->w; }
  int Height() const { return surface_->h; }

  // The colour at a pixel after everything queued so far has been drawn.
  SDL_Color Pixel(int x, int y) const {
    SDL_RenderFlush(renderer_);
    SDL_Color c{0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return c;
    auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  SDL_Color Pixel(Engine::Vector2 screen) const {
    return Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  Engine::Camera camera;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

inline std::string TestDataDir() { return std::string(NF_SOURCE_DIR) + "/tests/platform/sdl/data"; }

// Near a colour: the art is antialiased and linearly filtered, so allow a little slack.
inline testing::AssertionResult HasColor(SDL_Color actual, SDL_Color expected, int tolerance = 24) {
  auto close = [&](Uint8 a, Uint8 b) { return std::abs(int(a) - int(b)) <= tolerance; };
  if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
    return testing::AssertionSuccess();
  auto text = [](SDL_Color c) {
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
  };
  return testing::AssertionFailure() << "got " << text(actual) << ", want " << text(expected);
}

constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr SDL_Color kYellow{255, 255, 0, 255};
constexpr SDL_Color kMagenta{255, 0, 255, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};
