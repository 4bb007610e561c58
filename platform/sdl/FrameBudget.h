#pragma once
#include <SDL.h>

#include <functional>
#include <utility>

namespace Engine {

// The time a frame may spend making textures (art rasterised, glyphs) where no worker thread
// makes them ahead (a browser page's one thread): what the deadline leaves undone is made in
// the next frames, and drawn as nothing meanwhile. Tests give it a clock of their own.
class FrameBudget {
 public:
  using Clock = std::function<double()>;  // seconds

  FrameBudget() : clock_(SdlSeconds) {}
  explicit FrameBudget(Clock clock) : clock_(std::move(clock)) {}

  // From now the frame may spend `seconds`.
  void Start(double seconds) { deadline_ = clock_() + seconds; }
  double Now() const { return clock_(); }
  double Left() const { return deadline_ - clock_(); }
  bool Spent() const { return Left() <= 0.0; }

 private:
  static double SdlSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }

  Clock clock_;
  double deadline_ = 0.0;
};

}  // namespace Engine
