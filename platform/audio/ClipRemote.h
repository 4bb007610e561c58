#pragma once
#include <optional>
#include <string>
#include <utility>

#include "platform/audio/AudioClip.h"

namespace Engine {

// Renders clips somewhere other than the game's threads (a browser page's worker, where the
// program has no threads of its own). Names are rendered in the order posted, a hurried one
// next; each answer comes back through TakeOne, without samples when the remote could not make
// it (the clip is then rendered here).
class ClipRemote {
 public:
  using Arrived = std::pair<std::string, std::optional<AudioClip>>;

  virtual ~ClipRemote() = default;
  virtual void Post(const std::string& name, bool hurry) = 0;
  // The oldest answer not yet taken.
  virtual std::optional<Arrived> TakeOne() = 0;
};

}  // namespace Engine
