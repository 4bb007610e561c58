#include "platform/sdl/GlyphWarmer.h"

#include <SDL.h>

#include "platform/sdl/SdlThreads.h"

namespace Engine {

GlyphWarmer::GlyphWarmer(const std::string& fontPath) {
#ifdef __EMSCRIPTEN__
  (void)fontPath;
#else
  PrepareSdlForThreads();
  if (!TTF_WasInit()) TTF_Init();
  running_ = true;
  busy_ = true;  // opening the font: idle only once it is open, or has failed to
  worker_ = std::thread([this, fontPath] {
    Work(fontPath);
    SDL_TLSCleanup();  // SDL's error text for this thread, which SDL did not start
  });
#endif
}

GlyphWarmer::~GlyphWarmer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard faces(FontFaceMutex());
  if (font_) TTF_CloseFont(font_);
}

void GlyphWarmer::Request(int pixelSize, int outline, const std::vector<char32_t>& codepoints) {
  if (!running_) return;
  const int face = FaceKey(pixelSize, outline);
  {
    std::lock_guard lock(mutex_);
    // A glyph waiting among the fill goes ahead too; the worker skips whichever comes second.
    for (char32_t c : codepoints)
      if (!made_.contains(Key(face, c)) && urgentAsked_.insert(Key(face, c)).second)
        urgent_.push_back({pixelSize, outline, c});
    if (filled_.insert(face).second)
      for (char32_t c = U' '; c <= U'~'; ++c)
        if (!made_.contains(Key(face, c))) fill_.push_back({pixelSize, outline, c});
  }
  wake_.notify_one();
}

void GlyphWarmer::Forget(int face) {
  std::lock_guard lock(mutex_);
  const auto ofFace = [face](uint64_t key) { return static_cast<int>(key >> 32) == face; };
  std::erase_if(made_, ofFace);
  std::erase_if(urgentAsked_, ofFace);
  filled_.erase(face);
  // What is still queued for it would only come back to a cache that no longer keeps the face.
  const auto jobOfFace = [face](const Job& job) { return FaceKey(job.pixelSize, job.outline) == face; };
  std::erase_if(urgent_, jobOfFace);
  std::erase_if(fill_, jobOfFace);
  std::erase_if(finished_, [face](const Finished& f) { return f.face == face; });
}

void GlyphWarmer::TakeFinished(std::vector<Finished>& out) {
  std::lock_guard lock(mutex_);
  for (Finished& f : finished_) out.push_back(std::move(f));
  finished_.clear();
}

void GlyphWarmer::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return stop_ || (!busy_ && urgent_.empty() && fill_.empty()); });
}

void GlyphWarmer::Work(const std::string& fontPath) {
  constexpr int kFirstSize = 16;
  {
    std::lock_guard faces(FontFaceMutex());
    font_ = TTF_OpenFont(fontPath.c_str(), kFirstSize);
  }
  if (!font_) {  // the labels' own cache reports a missing font
    running_ = false;
    std::lock_guard lock(mutex_);
    stop_ = true;
    busy_ = false;
    idle_.notify_all();
    return;
  }
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
  fontSize_ = kFirstSize;

  std::unique_lock lock(mutex_);
  while (true) {
    busy_ = false;
    idle_.notify_all();
    wake_.wait(lock, [&] { return stop_ || !urgent_.empty() || !fill_.empty(); });
    if (stop_) return;
    std::deque<Job>& queue = urgent_.empty() ? fill_ : urgent_;
    const Job job = queue.front();
    queue.pop_front();
    if (!made_.insert(Key(FaceKey(job.pixelSize, job.outline), job.codepoint)).second) continue;
    busy_ = true;
    lock.unlock();
    if (job.pixelSize != fontSize_ && TTF_SetFontSize(font_, job.pixelSize) == 0) fontSize_ = job.pixelSize;
    if (job.outline != fontOutline_) {
      TTF_SetFontOutline(font_, job.outline);
      fontOutline_ = job.outline;
    }
    // A size the font refuses is left to the labels' cache, which waits a few frames at most.
    Finished made{FaceKey(job.pixelSize, job.outline), job.codepoint, {}};
    const bool sized = fontSize_ == job.pixelSize;
    if (sized) made.glyph = RasteriseGlyph(font_, job.codepoint);
    lock.lock();
    if (sized) finished_.push_back(std::move(made));
  }
}

}  // namespace Engine
