#pragma once
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

// Rasterises the art on worker threads from start-up, at the scale the window is expected to
// have, so that frames take the pixels instead of rasterising them on the game thread. One
// worker makes the large art (full-window backdrops, the slowest files, drawn by the first
// frame), smallest first, and the first frame waits for it while the window opens. The other
// makes every other file, early enough for the first frames of play, and no frame waits for
// it: art asked for before it is there is rasterised by the caller as before, and the worker
// skips it. What is made is kept packed (zlib) until it is taken: the small art as soon as it
// is made, the large art once the first frame has taken its backdrop (which it takes as made).
// Art of screens not shown must not hold its pixels for the whole run (most of the 20 MB in a
// level played straight away), and unpacking costs a fifth of rasterising. Without threads it
// does nothing.
class ArtPrefetch {
 public:
  // How long after the last art is made the large art not yet taken is packed when no large
  // art is asked for (a window of another scale).
  static constexpr std::chrono::milliseconds kPackAfter{2000};

  ArtPrefetch(std::string artDir, float expectedScale, std::chrono::milliseconds packAfter = kPackAfter);
  ArtPrefetch(const ArtPrefetch&) = delete;
  ArtPrefetch& operator=(const ArtPrefetch&) = delete;
  ~ArtPrefetch();

  // The pixels of `name` rasterised at w x h; nullptr when that art is not prefetched at that
  // size, or (small art) not yet. Waits only for large art the worker is on its way to. The
  // caller owns the surface.
  SDL_Surface* Take(const std::string& name, int w, int h);
  // Blocks until the worker has nothing left to rasterise.
  void WaitUntilDone();
  // Blocks until the large art not taken is packed.
  void WaitUntilPacked();
  // Bytes of pixels held for art not yet taken, packed or not.
  size_t HeldBytes();

  // Art of at least this share of the canvas's area is large.
  static constexpr float kLargeShare = 0.25f;

 private:
  struct Entry {
    std::string name;
    int w = 0, h = 0;
    SDL_Surface* surface = nullptr;
    // Packed instead: the rows without padding, deflated, in the surface's pixel format.
    std::vector<unsigned char> packed;
    Uint32 format = 0;
    bool large = false;
    bool packing = false;  // the packer holds its pixels
  };
  struct Planned {
    std::string name;
    std::string text;  // the file, for the rasteriser
    int w = 0, h = 0;
    bool large = false;
  };
  // Lists the art, then rasterises the large art.
  void Work(const std::string& artDir, float scale);
  // Rasterises the planned art that is large or small as `large` says, in order.
  void Rasterise(std::unique_lock<std::mutex>& lock, bool large);
  // Once both workers are done and large art was taken (or the wait has passed), packs what
  // was not taken.
  void PackUntaken(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds after);
  static bool Pack(Entry& e);
  static SDL_Surface* Unpack(const Entry& e);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Entry> done_;
  std::vector<Planned> planned_;  // still to come, in the worker's order
  std::string busySmall_;         // the small art in its worker's hands
  std::string busyLarge_;
  bool busyGivenUp_ = false;  // busySmall_ was asked for meanwhile: the caller made it itself
  bool listed_ = false;       // planned_ is known
  int workersDone_ = 0;       // workers through their share
  bool tookLarge_ = false;
  bool packed_ = false;
  bool stop_ = false;
  std::thread largeWorker_, smallWorker_;
};

}  // namespace Engine
