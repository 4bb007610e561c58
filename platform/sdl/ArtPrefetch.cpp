/*
 * Makes art pixels on two worker threads and hands them to a caller's thread. The large-art worker
 * first lists the folder and publishes the plan, which the small-art worker waits for; each then
 * works through its own kind, moving art from the planned list to the done list. Take removes from
 * either list while they run, and the small-art worker ends by packing the surfaces still left.
 * One mutex guards the lists and flags, one condition variable announces their changes, and the
 * slow work (rasterising, deflating, inflating) runs with the mutex released.
 */
#include "platform/sdl/ArtPrefetch.h"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/render/Camera.h"
#include "platform/render/SvgHeader.h"
#include "platform/sdl/ArtCache.h"
#include "platform/sdl/SdlThreads.h"

namespace Engine {

ArtPrefetch::ArtPrefetch(std::string artDir, float expectedScale, std::chrono::milliseconds packAfter) {
#ifdef __EMSCRIPTEN__
  (void)artDir;
  (void)expectedScale;
  (void)packAfter;
  // With no workers, these two flags let the waits in Take, WaitUntilDone and WaitUntilPacked pass
  // at once, and Take then finds nothing and returns nullptr.
  listed_ = true;
  packed_ = true;
#else
  PrepareSdlForThreads();
  largeWorker_ = std::thread([this, dir = std::move(artDir), expectedScale] { Work(dir, expectedScale); });
  smallWorker_ = std::thread([this, packAfter] {
    std::unique_lock lock(mutex_);
    // stop_ is tested too, so that destruction before the listing is finished does not leave this
    // thread asleep and the join hanging.
    ready_.wait(lock, [&] { return listed_ || stop_; });
    Rasterise(lock, false);
    PackUntaken(lock, packAfter);
  });
#endif
}

ArtPrefetch::~ArtPrefetch() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  ready_.notify_all();
  // The join comes before the surfaces are freed: a worker finishes the art in its hands and may
  // still add it to done_ or put a surface back there.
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
  auto found = [&] {
    return std::find_if(done_.begin(), done_.end(),
                        [&](const Entry& e) { return e.name == name && e.w == w && e.h == h; });
  };
  // The plan is matched by name alone, so large art asked for at another size is also waited for,
  // and then yields nullptr. Small art, planned or in work, does not hold the caller here.
  ready_.wait(lock, [&] {
    if (!listed_ || busyLarge_ == name) return false;
    if (auto it = found(); it != done_.end() && it->packing) return false;
    auto it = planned();
    return it == planned_.end() || !it->large;
  });
  if (auto it = found(); it != done_.end()) {
    // Lets PackUntaken start before its time limit, once both workers are through.
    if (it->large) tookLarge_ = true;
    ready_.notify_all();
    // Art handed over as a surface leaves its entry behind with neither surface nor packed bytes,
    // so a second request for it gets nullptr.
    if (it->surface || it->packed.empty()) return std::exchange(it->surface, nullptr);
    // Moved out of the list so that inflating needs no lock and other threads can go on.
    Entry packed = std::move(*it);
    done_.erase(it);
    lock.unlock();
    return Unpack(packed);
  }
  // Small art not there yet: the caller rasterises it now, so the worker need not.
  if (busySmall_ == name)
    busyGivenUp_ = true;
  else if (auto it = planned(); it != planned_.end())
    planned_.erase(it);
  return nullptr;
}

void ArtPrefetch::WaitUntilDone() {
  std::unique_lock lock(mutex_);
  // Rasterise moves a name from the plan to its busy string without releasing the lock, so art in
  // between cannot be missed here.
  ready_.wait(lock, [&] { return listed_ && planned_.empty() && busySmall_.empty() && busyLarge_.empty(); });
}

void ArtPrefetch::WaitUntilPacked() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return packed_; });
}

size_t ArtPrefetch::HeldBytes() {
  std::lock_guard lock(mutex_);
  size_t bytes = 0;
  // Art in the packer's hands has neither surface nor packed bytes in its entry and counts as 0
  // for that time.
  for (const Entry& e : done_)
    bytes += e.surface ? static_cast<size_t>(e.surface->pitch) * static_cast<size_t>(e.surface->h)
                       : e.packed.size();
  return bytes;
}

void ArtPrefetch::Work(const std::string& artDir, float scale) {
  std::vector<Planned> plan;
  // Measured in the SVG's own units, so the window's scale does not change what is large: half the
  // canvas's width by half its height is 0.25 of its area and just counts.
  const float large = kLargeShare * Camera::kCanvasWidth * Camera::kCanvasHeight;
  std::error_code ec;
  // With the error code given, a folder that cannot be opened is an empty listing, and listed_ is
  // still set below to release the waiting threads.
  for (const auto& file : std::filesystem::directory_iterator(artDir, ec)) {
    if (file.path().extension() != ".svg") continue;
    SvgHeader header = SvgHeader::Read(file.path());
    if (!header.error.empty()) continue;  // the cache reports it when the art is asked for
    Planned p;
    p.name = file.path().stem().string();
    p.large = header.width * header.height >= large;
    ArtCache::RasterSize(header, scale, p.w, p.h);
    p.text = std::move(header.text);
    plan.push_back(std::move(p));
  }
  // Large art first, smallest first: the first frame waits for it.
  std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
    if (a.large != b.large) return a.large;
    // Two small files compare as equal, so the stable sort keeps them in the folder's listing
    // order.
    return a.large && a.w * a.h < b.w * b.h;
  });
  std::unique_lock lock(mutex_);
  planned_ = std::move(plan);
  listed_ = true;
  ready_.notify_all();
  Rasterise(lock, true);
}

// Entered and left with the lock held; it is released only while one piece of art is made.
void ArtPrefetch::Rasterise(std::unique_lock<std::mutex>& lock, bool large) {
  std::string& busy = large ? busyLarge_ : busySmall_;
  for (;;) {
    auto next =
        std::find_if(planned_.begin(), planned_.end(), [&](const Planned& p) { return p.large == large; });
    if (next == planned_.end() || stop_) break;
    Planned p = std::move(*next);
    planned_.erase(next);
    busy = p.name;
    if (!large) busyGivenUp_ = false;
    lock.unlock();
    Entry e;
    e.name = std::move(p.name);
    e.w = p.w;
    e.h = p.h;
    e.surface = RasteriseSvg(p.text, e.w, e.h);
    e.large = large;
    if (e.surface && !large) Pack(e);
    lock.lock();
    if (!large && busyGivenUp_) e = Entry{};
    // Art that failed to rasterise gets no entry, so Take returns nullptr for it.
    if (e.surface || !e.packed.empty()) done_.push_back(std::move(e));
    busy.clear();
    ready_.notify_all();
  }
  // Done, or stopped: what is left of this worker's share is not made.
  std::erase_if(planned_, [&](const Planned& p) { return p.large == large; });
  ++workersDone_;
  ready_.notify_all();
}

void ArtPrefetch::PackUntaken(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds after) {
  // Until both workers are through, done_ can still grow; after that only Take changes it.
  ready_.wait(lock, [&] { return workersDone_ == 2 || stop_; });
  ready_.wait_for(lock, after, [&] { return tookLarge_ || stop_; });
  // Smallest first: a frame that asks for art being packed waits for it.
  std::vector<std::pair<size_t, std::string>> order;
  // Names are kept rather than iterators, because Take may erase entries whenever the lock is
  // released below.
  for (const Entry& e : done_)
    if (e.surface) order.emplace_back(static_cast<size_t>(e.w) * static_cast<size_t>(e.h), e.name);
  std::sort(order.begin(), order.end());
  for (const auto& entry : order) {
    const std::string& name = entry.second;  // clang 14 (the web build's) captures no binding
    if (stop_) break;
    auto it = std::find_if(done_.begin(), done_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == done_.end() || !it->surface) continue;
    Entry e;
    e.name = it->name;
    e.w = it->w;
    e.h = it->h;
    // The surface leaves the entry while it is deflated unlocked; the packing mark makes Take wait
    // for this art, which also keeps the entry from being erased.
    e.surface = std::exchange(it->surface, nullptr);
    it->packing = true;
    lock.unlock();
    const bool packed = Pack(e);
    lock.lock();
    // Looked up again since Take may have erased another entry meanwhile, shifting this one.
    it =
        std::find_if(done_.begin(), done_.end(), [&](const Entry& d) { return d.name == name && d.packing; });
    if (packed) {
      it->packed = std::move(e.packed);
      it->format = e.format;
    } else {
      it->surface = e.surface;
    }
    it->packing = false;
    ready_.notify_all();
  }
#ifdef __GLIBC__
  // The small art's pixels, freed as each was packed, were blocks below glibc's mmap
  // threshold in the workers' arenas: give their pages back rather than keep them.
  lock.unlock();
  malloc_trim(0);
  lock.lock();
#endif
  packed_ = true;
  ready_.notify_all();
}

// Packs e.surface into e.packed and frees the surface; false (the surface kept) when it cannot.
bool ArtPrefetch::Pack(Entry& e) {
#ifdef __EMSCRIPTEN__
  (void)e;
  return false;
#else
  SDL_Surface* s = e.surface;
  // The packed form is one run of w * 4 * h bytes, so surfaces with padded rows, another pixel
  // size or a need for locking are refused and stay as they are.
  if (s->format->BytesPerPixel != 4 || s->pitch != s->w * 4 || SDL_MUSTLOCK(s)) return false;
  // Deflated a stretch at a time into what it needs: an output of the worst case's size would
  // hold as many bytes again as the largest art, for a moment, at start-up.
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
  z.next_in = static_cast<Bytef*>(s->pixels);
  z.avail_in = static_cast<uInt>(s->w * 4 * s->h);
  std::vector<unsigned char> packed;
  constexpr size_t kStretch = 64 * 1024;
  int status = Z_OK;
  while (status == Z_OK) {
    // Each pass adds 64 KB and continues while deflate fills it: 150 KB of output takes three
    // passes, 192 KB of buffer, then is cut to total_out. The output pointer is set anew each time
    // because resizing may move the buffer.
    packed.resize(packed.size() + kStretch);
    z.next_out = packed.data() + packed.size() - kStretch;
    z.avail_out = kStretch;
    status = deflate(&z, Z_FINISH);
  }
  packed.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) return false;
  packed.shrink_to_fit();
  e.packed = std::move(packed);
  e.format = s->format->format;
  SDL_FreeSurface(std::exchange(e.surface, nullptr));
  return true;
#endif
}

SDL_Surface* ArtPrefetch::Unpack(const Entry& e) {
#ifdef __EMSCRIPTEN__
  (void)e;
  return nullptr;
#else
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, e.w, e.h, 32, e.format);
  const uLong bytes = static_cast<uLong>(e.w) * 4 * static_cast<uLong>(e.h);
  uLongf size = bytes;
  // The rows were packed without padding, so they fit only a surface of the same pitch. A 100 x 50
  // image must give exactly 20000 bytes; a different count is treated as a failure.
  if (s && s->pitch == e.w * 4 &&
      uncompress(static_cast<Bytef*>(s->pixels), &size, e.packed.data(),
                 static_cast<uLong>(e.packed.size())) == Z_OK &&
      size == bytes)
    return s;
  SDL_FreeSurface(s);
  return nullptr;  // the caller rasterises it
#endif
}

}  // namespace Engine
