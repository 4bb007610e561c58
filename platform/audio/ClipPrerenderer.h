#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipRemote.h"

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define NF_AUDIO_THREADS 1
#include <thread>
#endif

namespace Engine {

// Renders clips away from the game thread, so that no frame waits for the synthesizer: a
// worker renders the names one after the other (a name asked for goes next) and the game thread
// takes the finished clips between frames. Given a remote (a browser page's worker), the names
// go there instead and come back one a frame, each passed through `convert`; one the remote
// could not make is rendered here. Built without threads and without a remote, it renders every
// clip when it is made, that is at start-up, before the first frame.
class ClipPrerenderer {
 public:
  using Render = std::function<std::optional<AudioClip>(std::string_view name)>;
  using Convert = std::function<void(AudioClip&)>;
  using Finished = std::pair<std::string, std::optional<AudioClip>>;

  ClipPrerenderer(std::vector<std::string> names, Render render, std::shared_ptr<ClipRemote> remote = nullptr,
                  Convert convert = {});
  ClipPrerenderer(const ClipPrerenderer&) = delete;
  ClipPrerenderer& operator=(const ClipPrerenderer&) = delete;
  // Waits for the clip being rendered, skips the rest.
  ~ClipPrerenderer();

  // Game thread: whether the name is still to come (not yet taken by TakeFinished).
  bool Pending(std::string_view name) const { return pending_.find(name) != pending_.end(); }
  // Game thread: renders the name next, ahead of the others still queued.
  void Hurry(std::string_view name);
  // Game thread: moves the clips finished since the last call into `out` (cleared first).
  void TakeFinished(std::vector<Finished>& out);
  // Blocks until every name is rendered (a loading screen that wants them all, a test). With a
  // remote, nothing can arrive while the thread waits: it returns at once.
  void WaitUntilDone();

 private:
  void Work();

  Render render_;
  std::shared_ptr<ClipRemote> remote_;
  Convert convert_;
  std::set<std::string, std::less<>> pending_;  // game thread only
  std::set<std::string, std::less<>> hurried_;  // game thread only: posted to the remote ahead
  std::mutex mutex_;                            // guards the members below
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  bool busy_ = false;  // the worker is rendering one
  std::vector<Finished> finished_;
  bool stop_ = false;
#ifdef NF_AUDIO_THREADS
  std::thread worker_;
#endif
};

}  // namespace Engine
