#include "platform/sdl/ArtPrefetch.h"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/render/Camera.h"
#include "platform/render/SvgHeader.h"
#include "platform/sdl/ArtCache.h"

namespace Engine {

ArtPrefetch::ArtPrefetch(std::string artDir, float expectedScale) {
#ifdef __EMSCRIPTEN__
  (void)artDir;
  (void)expectedScale;
  listed_ = true;
#else
  worker_ = std::thread([this, dir = std::move(artDir), expectedScale] { Work(dir, expectedScale); });
#endif
}

ArtPrefetch::~ArtPrefetch() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  if (worker_.joinable()) worker_.join();
  for (Entry& e : done_)
    if (e.surface) SDL_FreeSurface(e.surface);
}

SDL_Surface* ArtPrefetch::Take(const std::string& name, int w, int h) {
  std::unique_lock lock(mutex_);
  ready_.wait(lock,
              [&] { return listed_ && std::find(planned_.begin(), planned_.end(), name) == planned_.end(); });
  for (Entry& e : done_)
    if (e.name == name && e.w == w && e.h == h) return std::exchange(e.surface, nullptr);
  return nullptr;
}

void ArtPrefetch::Work(const std::string& artDir, float scale) {
  struct Candidate {
    std::string name;
    SvgHeader header;  // read once: its size sorts the list, its text is rasterised
    float area;
  };
  std::vector<Candidate> candidates;
  const float large = kLargeShare * Camera::kCanvasWidth * Camera::kCanvasHeight;
  std::error_code ec;
  for (const auto& file : std::filesystem::directory_iterator(artDir, ec)) {
    if (file.path().extension() != ".svg") continue;
    SvgHeader header = SvgHeader::Read(file.path());
    const float area = header.width * header.height;
    if (header.error.empty() && area >= large)
      candidates.push_back({file.path().stem().string(), std::move(header), area});
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.area < b.area; });
  {
    std::lock_guard lock(mutex_);
    for (const Candidate& c : candidates) planned_.push_back(c.name);
    listed_ = true;
  }
  ready_.notify_all();
  for (const Candidate& c : candidates) {
    Entry e;
    e.name = c.name;
    ArtCache::RasterSize(c.header, scale, e.w, e.h);
    if (SDL_RWops* rw = SDL_RWFromConstMem(c.header.text.data(), static_cast<int>(c.header.text.size()))) {
      e.surface = IMG_LoadSizedSVG_RW(rw, e.w, e.h);
      SDL_RWclose(rw);
    }
    std::lock_guard lock(mutex_);
    planned_.erase(std::find(planned_.begin(), planned_.end(), e.name));
    if (e.surface) done_.push_back(std::move(e));
    ready_.notify_all();
    if (stop_) {
      planned_.clear();
      return;
    }
  }
}

}  // namespace Engine
