#include "platform/audio/ClipPrerenderer.h"

#include <algorithm>

namespace Engine {

ClipPrerenderer::ClipPrerenderer(std::vector<std::string> names, Render render,
                                 std::shared_ptr<ClipRemote> remote, Convert convert)
    : render_(std::move(render)), remote_(std::move(remote)), convert_(std::move(convert)) {
  for (const std::string& name : names)
    if (pending_.insert(name).second) queue_.push_back(name);
  if (remote_) {
    for (const std::string& name : queue_) remote_->Post(name, false);
    queue_.clear();
    return;
  }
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
  if (worker_.joinable()) worker_.join();
#endif
}

void ClipPrerenderer::Hurry(std::string_view name) {
  if (remote_) {
    // Asked for on every frame until it comes: posted once.
    if (Pending(name) && hurried_.insert(std::string(name)).second) remote_->Post(std::string(name), true);
    return;
  }
  std::lock_guard lock(mutex_);
  auto it = std::find(queue_.begin(), queue_.end(), name);
  if (it == queue_.end() || it == queue_.begin()) return;
  std::string moved = std::move(*it);
  queue_.erase(it);
  queue_.push_front(std::move(moved));
}

void ClipPrerenderer::TakeFinished(std::vector<Finished>& out) {
  out.clear();
  if (remote_) {
    // One a frame: each arrival is converted here, on the game's only thread.
    std::optional<ClipRemote::Arrived> arrived = remote_->TakeOne();
    if (!arrived || !Pending(arrived->first)) return;
    if (!arrived->second)
      arrived->second = render_(arrived->first);
    else if (convert_)
      convert_(*arrived->second);
    pending_.erase(pending_.find(arrived->first));
    out.push_back(std::move(*arrived));
    return;
  }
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
  if (remote_) return;
  std::unique_lock lock(mutex_);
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
    std::optional<AudioClip> clip = render_(name);
    std::lock_guard lock(mutex_);
    finished_.emplace_back(std::move(name), std::move(clip));
    busy_ = false;
  }
  idle_.notify_all();
}

}  // namespace Engine
