#pragma once
#include <chrono>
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
  // How long quitting waits for the clip being rendered (a long music loop takes a second or
  // two) before it leaves the worker to finish on its own.
  static constexpr std::chrono::milliseconds kPatience{3000};

  ClipPrerenderer(std::vector<std::string> names, Render render,
                  std::chrono::milliseconds patience = kPatience,
                  std::shared_ptr<ClipRemote> remote = nullptr, Convert convert = {});
  ClipPrerenderer(const ClipPrerenderer&) = delete;
  ClipPrerenderer& operator=(const ClipPrerenderer&) = delete;
  // Skips the names still queued and waits at most the patience for the one being rendered:
  // a render that cannot finish never keeps the game from quitting.
  ~ClipPrerenderer();

  // Game thread: whether the name is still to come (not yet taken by TakeFinished).
  bool Pending(std::string_view name) const { return pending_.find(name) != pending_.end(); }
  // Game thread: renders the name next, ahead of the others still queued.
  void Hurry(std::string_view name);
  // Game thread: renders the name next, once more, even when it came already (a worker whose
  // queue ran dry starts again). Only a build with threads and no remote: false otherwise.
  bool Request(std::string_view name);
  // Game thread: moves the clips finished since the last call into `out` (cleared first).
  void TakeFinished(std::vector<Finished>& out);
  // Blocks until every name is rendered (a loading screen that wants them all, a test). With a
  // remote, nothing can arrive while the thread waits: it returns at once.
  void WaitUntilDone();

 private:
  // What the worker uses, kept alive by it: a worker left behind at quitting outlives this.
  struct Shared {
    Render render;
    std::mutex mutex;  // guards the members below
    std::condition_variable idle;
    std::deque<std::string> queue;
    bool busy = false;  // the worker is rendering one
    std::vector<Finished> finished;
    bool stop = false;
    bool ended = false;  // the worker has left its loop
  };
  static void Work(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::set<std::string, std::less<>> pending_;           // game thread only
  [[maybe_unused]] std::chrono::milliseconds patience_;  // only a build with threads waits
  std::shared_ptr<ClipRemote> remote_;
  Convert convert_;
  std::set<std::string, std::less<>> hurried_;  // game thread only: posted to the remote ahead
#ifdef NF_AUDIO_THREADS
  std::thread worker_;
#endif
};

}  // namespace Engine
