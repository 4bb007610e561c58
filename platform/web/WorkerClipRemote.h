#pragma once
#include <deque>
#include <optional>
#include <string>

#include "platform/audio/ClipRemote.h"

namespace Engine {

// Sounds rendered by the page's worker (web/sounds-worker.js), off the page's only thread, and
// kept by it across visits in the browser's storage with the native sound cache's keys. Each
// name goes with its recipe's text; the page hands back the samples through
// nf_sound_arrived. Without a worker the page answers with no samples and the clip is rendered
// by the program itself.
class WorkerClipRemote : public ClipRemote {
 public:
  WorkerClipRemote();
  ~WorkerClipRemote() override;

  void Post(const std::string& name, bool hurry) override;
  std::optional<Arrived> TakeOne() override;

  // The page's answer (see nf_sound_arrived).
  void Arrive(std::string name, std::optional<AudioClip> clip);

 private:
  std::deque<Arrived> arrived_;
};

}  // namespace Engine
