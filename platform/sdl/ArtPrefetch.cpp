/*
 * Rasterises the art folder on two threads before the art is asked for. The large worker lists the
 * folder and plans the work, then makes the large pieces, while the small worker waits for that
 * list and makes the rest. A piece moves from planned_ through a busy name to done_, all guarded
 * by mutex_, and ready_ wakes those waiting for a change. Take hands a finished surface to its
 * caller, who must then free it.
 */
#include "platform/sdl/ArtPrefetch.h"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/render/Camera.h"
#include "platform/render/SvgHeader.h"
#include "platform/sdl/ArtCache.h"
#include "platform/sdl/SdlThreads.h"

namespace Engine {

ArtPrefetch::ArtPrefetch(std::string artDir, float expectedScale) {
#ifdef __EMSCRIPTEN__
  (void)artDir;
  (void)expectedScale;
  // No workers run here; an empty plan marked as listed lets Take and WaitUntilDone return at
  // once.
  listed_ = true;
#else
  PrepareSdlForThreads();
  largeWorker_ = std::thread([this, dir = std::move(artDir), expectedScale] { Work(dir, expectedScale); });
  smallWorker_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return listed_ || stop_; });
    Rasterise(lock, false);
  });
#endif
}

ArtPrefetch::~ArtPrefetch() {
  {
    std::lock_guard lock(mutex_);
    // A worker sees this only between pieces, so joining may wait for the one in hand. The
    // surfaces are freed after both have ended.
    stop_ = true;
  }
  ready_.notify_all();
  for (std::thread* t : {&largeWorker_, &smallWorker_})
    if (t->joinable()) t->join();
  for (Entry& e : done_)
    if (e.surface) SDL_FreeSurface(e.surface);
}

SDL_Surface* ArtPrefetch::Take(const std::string& name, int w, int h) {
  std::unique_lock lock(mutex_);
  auto planned = [&] {
    return std::find_if(planned_.begin(), planned_.end(), [&](const Planned& p) { return p.name == name; });
  };
  // Large art is waited for while planned or in work. Small or unknown art passes as soon as the
  // list exists.
  ready_.wait(lock, [&] {
    if (!listed_ || busyLarge_ == name) return false;
    auto it = planned();
    return it == planned_.end() || !it->large;
  });
  // The exchange leaves null behind, so a surface is handed out once and the destructor skips it.
  // A different size does not match.
  for (Entry& e : done_)
    if (e.name == name && e.w == w && e.h == h) return std::exchange(e.surface, nullptr);
  // Small art not there yet: the caller rasterises it now, so the worker need not.
  if (busySmall_ == name)
    busyGivenUp_ = true;
  else if (auto it = planned(); it != planned_.end())
    planned_.erase(it);
  return nullptr;
}

void ArtPrefetch::WaitUntilDone() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return listed_ && planned_.empty() && busySmall_.empty() && busyLarge_.empty(); });
}

void ArtPrefetch::Work(const std::string& artDir, float scale) {
  std::vector<Planned> plan;
  const float large = kLargeShare * Camera::kCanvasWidth * Camera::kCanvasHeight;
  std::error_code ec;
  for (const auto& file : std::filesystem::directory_iterator(artDir, ec)) {
    if (file.path().extension() != ".svg") continue;
    SvgHeader header = SvgHeader::Read(file.path());
    if (!header.error.empty()) continue;  // the cache reports it when the art is asked for
    Planned p;
    p.name = file.path().stem().string();
    p.large = header.width * header.height >= large;
    // Sized for the expected scale; if the cache asks at another scale that changes the size, Take
    // finds no match.
    ArtCache::RasterSize(header, scale, p.w, p.h);
    p.text = std::move(header.text);
    plan.push_back(std::move(p));
  }
  // Large art first, smallest first: the first frame waits for it.
  std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
    // Only large pieces are ordered by pixel count; the stable sort leaves small ones as the
    // folder listed them.
    if (a.large != b.large) return a.large;
    return a.large && a.w * a.h < b.w * b.h;
  });
  std::unique_lock lock(mutex_);
  planned_ = std::move(plan);
  // Plan and flag change under one lock, so nobody sees a finished listing without its plan.
  listed_ = true;
  ready_.notify_all();
  Rasterise(lock, true);
}

// Entered and left with the lock held; it is released only while a piece is rasterised.
void ArtPrefetch::Rasterise(std::unique_lock<std::mutex>& lock, bool large) {
  std::string& busy = large ? busyLarge_ : busySmall_;
  for (;;) {
    auto next =
        std::find_if(planned_.begin(), planned_.end(), [&](const Planned& p) { return p.large == large; });
    if (next == planned_.end() || stop_) break;
    Planned p = std::move(*next);
    planned_.erase(next);
    // The name becomes busy before the lock is released, so Take never finds a large piece neither
    // planned nor in work.
    busy = p.name;
    if (!large) busyGivenUp_ = false;
    lock.unlock();
    Entry e;
    e.name = std::move(p.name);
    e.w = p.w;
    e.h = p.h;
    if (SDL_RWops* rw = SDL_RWFromConstMem(p.text.data(), static_cast<int>(p.text.size()))) {
      e.surface = IMG_LoadSizedSVG_RW(rw, e.w, e.h);
      SDL_RWclose(rw);
    }
    lock.lock();
    // Take gave up on this piece and its caller made its own, so the surface is dropped.
    if (e.surface && !large && busyGivenUp_) SDL_FreeSurface(std::exchange(e.surface, nullptr));
    if (e.surface) done_.push_back(std::move(e));
    busy.clear();
    ready_.notify_all();
  }
  // Done, or stopped: what is left of this worker's share is not made.
  std::erase_if(planned_, [&](const Planned& p) { return p.large == large; });
  // Wakes a Take still waiting for a large piece that was dropped on stopping.
  ready_.notify_all();
}

}  // namespace Engine
