/*
 * Moves names from a queue through a render callback to a finished list, which TakeFinished hands
 * over. A name stays in pending_ from its queueing until that handover, so it also counts as
 * pending while the worker renders it. The game thread and the worker meet only in Shared, under
 * its mutex; pending_ and hurried_ need no lock because the worker never touches them. A worker
 * ends when the queue runs dry, and Request then starts another. With a remote the queue stays
 * empty and shared_ only holds the fallback render.
 */
#include "platform/audio/ClipPrerenderer.h"

#include <algorithm>

namespace Engine {

ClipPrerenderer::ClipPrerenderer(std::vector<std::string> names, Render render,
                                 std::chrono::milliseconds patience, std::shared_ptr<ClipRemote> remote,
                                 Convert convert)
    : shared_(std::make_shared<Shared>()),
      patience_(patience),
      remote_(std::move(remote)),
      convert_(std::move(convert)) {
  shared_->render = std::move(render);
  // A name listed twice is queued once, because its second insert into pending_ fails.
  for (const std::string& name : names)
    if (pending_.insert(name).second) shared_->queue.push_back(name);
  if (remote_) {
    for (const std::string& name : shared_->queue) remote_->Post(name, false);
    shared_->queue.clear();
    return;
  }
#ifdef NF_AUDIO_THREADS
  worker_ = std::thread([shared = shared_] { Work(shared); });
#else
  // Without threads the loop runs here to its end, and the clips wait in finished for the first
  // TakeFinished.
  Work(shared_);
#endif
}

ClipPrerenderer::~ClipPrerenderer() {
  if (remote_) return;  // no worker of its own
  std::unique_lock lock(shared_->mutex);
  shared_->stop = true;
#ifdef NF_AUDIO_THREADS
  // Once ended is set the worker has nothing left to do but return, so the join is short. After a
  // timeout the detached worker finishes its render, sees stop and leaves, using its own reference
  // to Shared.
  const bool ended = shared_->idle.wait_for(lock, patience_, [this] { return shared_->ended; });
  lock.unlock();
  if (ended)
    worker_.join();
  else
    worker_.detach();
#endif
}

void ClipPrerenderer::Hurry(std::string_view name) {
  if (remote_) {
    // Asked for on every frame until it comes: posted once.
    if (Pending(name) && hurried_.insert(std::string(name)).second) remote_->Post(std::string(name), true);
    return;
  }
  std::lock_guard lock(shared_->mutex);
  std::deque<std::string>& queue = shared_->queue;
  auto it = std::find(queue.begin(), queue.end(), name);
  // A name already being rendered or finished is no longer in the queue, so there is nothing to
  // move.
  if (it == queue.end() || it == queue.begin()) return;
  std::string moved = std::move(*it);
  queue.erase(it);
  queue.push_front(std::move(moved));
}

bool ClipPrerenderer::Request(std::string_view name) {
#ifdef NF_AUDIO_THREADS
  if (remote_) return false;
  if (Pending(name)) {
    Hurry(name);
    return true;
  }
  pending_.emplace(name);
  std::unique_lock lock(shared_->mutex);
  shared_->queue.emplace_front(name);
  // A worker still in its loop must take the lock again before it ends, and so finds the new name.
  // One that has ended is joined before it is replaced, since assigning to a joinable std::thread
  // terminates the program.
  if (!shared_->ended || shared_->stop) return true;
  shared_->ended = false;
  lock.unlock();
  worker_.join();  // it has left its loop
  worker_ = std::thread([shared = shared_] { Work(shared); });
  return true;
#else
  (void)name;
  return false;
#endif
}

void ClipPrerenderer::TakeFinished(std::vector<Finished>& out) {
  out.clear();
  if (remote_) {
    // One a frame: each arrival is converted here, on the game's only thread.
    std::optional<ClipRemote::Arrived> arrived = remote_->TakeOne();
    if (!arrived || !Pending(arrived->first)) return;
    if (!arrived->second)
      arrived->second = shared_->render(arrived->first);
    else if (convert_)
      convert_(*arrived->second);
    pending_.erase(pending_.find(arrived->first));
    out.push_back(std::move(*arrived));
    return;
  }
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->finished.empty()) return;
    out.swap(shared_->finished);
  }
  for (const Finished& f : out) {
    auto it = pending_.find(f.first);
    if (it != pending_.end()) pending_.erase(it);
  }
}

void ClipPrerenderer::WaitUntilDone() {
  if (remote_) return;
  std::unique_lock lock(shared_->mutex);
  // The busy flag covers the clip that has left the queue but is not yet in finished.
  shared_->idle.wait(lock, [this] { return (shared_->queue.empty() || shared_->stop) && !shared_->busy; });
}

void ClipPrerenderer::Work(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    std::string name;
    {
      std::lock_guard lock(shared->mutex);
      // Ended in the same hold of the lock that saw the queue empty: a name requested later
      // finds the worker ended and starts another.
      if (shared->stop || shared->queue.empty()) {
        shared->ended = true;
        shared->idle.notify_all();
        return;
      }
      name = std::move(shared->queue.front());
      shared->queue.pop_front();
      shared->busy = true;
    }
    // Rendered without the lock, so that Hurry, Request and TakeFinished never wait for a render.
    std::optional<AudioClip> clip = shared->render(name);
    std::lock_guard lock(shared->mutex);
    shared->finished.emplace_back(std::move(name), std::move(clip));
    shared->busy = false;
  }
}

}  // namespace Engine
