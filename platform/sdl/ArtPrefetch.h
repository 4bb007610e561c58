#pragma once
#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

// Rasterises the large art (full-window backdrops, the slowest files to rasterise) on a worker
// thread while the window opens, at the scale the window is expected to have, smallest first,
// so that the first frame takes the pixels instead of rasterising them on the game thread.
// Without threads it does nothing.
class ArtPrefetch {
 public:
  ArtPrefetch(std::string artDir, float expectedScale);
  ArtPrefetch(const ArtPrefetch&) = delete;
  ArtPrefetch& operator=(const ArtPrefetch&) = delete;
  ~ArtPrefetch();

  // The pixels of `name` rasterised at w x h, waiting for them if the worker is on its way;
  // nullptr when that art is not prefetched at that size. The caller owns the surface.
  SDL_Surface* Take(const std::string& name, int w, int h);

  // Art of at least this share of the canvas's area is prefetched.
  static constexpr float kLargeShare = 0.25f;

 private:
  struct Entry {
    std::string name;
    int w = 0, h = 0;
    SDL_Surface* surface = nullptr;
  };
  void Work(const std::string& artDir, float scale);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Entry> done_;
  std::vector<std::string> planned_;  // names still to come
  bool listed_ = false;               // planned_ is known
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace Engine
