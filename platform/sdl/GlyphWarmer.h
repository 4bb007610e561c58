#pragma once
#include <SDL_ttf.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/sdl/Glyph.h"

namespace Engine {

// Rasterises glyphs on a worker thread, with a face of the font of its own, so that a label
// in a size or outline not drawn before costs its frame nothing. Glyphs asked for come first;
// then the rest of their face's printable ASCII, so that the next label in that face (a
// counter's next value) finds every glyph made. Without threads it makes nothing.
class GlyphWarmer {
 public:
  struct Finished {
    int face;  // FaceKey(size, outline)
    char32_t codepoint;
    Glyph glyph;
  };

  // The worker opens a face of the font of its own.
  explicit GlyphWarmer(const std::string& fontPath);
  GlyphWarmer(const GlyphWarmer&) = delete;
  GlyphWarmer& operator=(const GlyphWarmer&) = delete;
  ~GlyphWarmer();

  // Whether glyphs are made here (false without threads, or once the font fails to open);
  // when not, asking does nothing.
  bool Available() const { return running_; }
  // Asks for these glyphs at that size and outline, ahead of those asked for to fill a face.
  void Request(int pixelSize, int outline, const std::vector<char32_t>& codepoints);
  // The glyphs of that face are no longer kept by the asker: those still queued are dropped,
  // and asked for again, they are made again.
  void Forget(int face);
  // Appends the glyphs made since the last call.
  void TakeFinished(std::vector<Finished>& out);
  // Blocks until nothing asked for is left to make.
  void WaitUntilIdle();

 private:
  struct Job {
    int pixelSize = 0;
    int outline = 0;
    char32_t codepoint = 0;
  };
  static uint64_t Key(int face, char32_t codepoint) {
    return (static_cast<uint64_t>(face) << 32) | codepoint;
  }
  // Opens the font, then makes what is asked for until stopped.
  void Work(const std::string& fontPath);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> urgent_;
  std::deque<Job> fill_;
  std::unordered_set<uint64_t> made_;         // made, or in the worker's hands
  std::unordered_set<uint64_t> urgentAsked_;  // asked for by a label
  std::unordered_set<int> filled_;            // faces whose ASCII is on its way
  std::vector<Finished> finished_;
  bool busy_ = false;
  bool stop_ = false;
  std::atomic<bool> running_ = false;
  TTF_Font* font_ = nullptr;  // the worker's
  int fontSize_ = 0;
  int fontOutline_ = 0;
  std::thread worker_;
};

}  // namespace Engine
