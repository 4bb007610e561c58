/*
 * Passes names to a worker through queue_ and results back through finished_, both under the
 * mutex. A name stays in pending_ until TakeFinished hands over its result, so a clip that is
 * rendered but not yet collected still counts as pending.
 */
#include "platform/audio/ClipPrerenderer.h"

#include <algorithm>

namespace Engine {

ClipPrerenderer::ClipPrerenderer(std::vector<std::string> names, Render render) : render_(std::move(render)) {
  for (const std::string& name : names)
    if (pending_.insert(name).second) queue_.push_back(name);
#ifdef NF_AUDIO_THREADS
  worker_ = std::thread([this] { Work(); });
#else
  Work();
#endif
}

ClipPrerenderer::~ClipPrerenderer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
#ifdef NF_AUDIO_THREADS
  worker_.join();
#endif
}

void ClipPrerenderer::Hurry(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto it = std::find(queue_.begin(), queue_.end(), name);
  // A name no longer queued is being rendered or done; the first one is next anyway.
  if (it == queue_.end() || it == queue_.begin()) return;
  std::string moved = std::move(*it);
  queue_.erase(it);
  queue_.push_front(std::move(moved));
}

void ClipPrerenderer::TakeFinished(std::vector<Finished>& out) {
  out.clear();
  {
    std::lock_guard lock(mutex_);
    if (finished_.empty()) return;
    out.swap(finished_);
  }
  for (const Finished& f : out) {
    auto it = pending_.find(f.first);
    if (it != pending_.end()) pending_.erase(it);
  }
}

void ClipPrerenderer::WaitUntilDone() {
  std::unique_lock lock(mutex_);
  // A name being rendered has already left the queue, so an empty queue alone would end the wait
  // too early.
  idle_.wait(lock, [this] { return (queue_.empty() || stop_) && !busy_; });
}

void ClipPrerenderer::Work() {
  for (;;) {
    std::string name;
    {
      std::lock_guard lock(mutex_);
      if (stop_ || queue_.empty()) break;
      name = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
    }
    // Rendered without the lock, so Hurry and TakeFinished need not wait for it.
    std::optional<AudioClip> clip = render_(name);
    std::lock_guard lock(mutex_);
    finished_.emplace_back(std::move(name), std::move(clip));
    busy_ = false;
  }
  idle_.notify_all();
}

}  // namespace Engine
