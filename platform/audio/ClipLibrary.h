#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace Engine {

// The clips of the game by name. Asking for a clip that is not there logs one error naming
// it; later requests for the same name stay quiet and get nothing, so a missing sound never
// floods the log or stops the game.
class ClipLibrary {
 public:
  // Replaces any clip of the same name (voices already playing the old one finish it).
  void Add(AudioClip clip);
  std::shared_ptr<const AudioClip> Find(std::string_view name);
  // Makes a clip the first time a missing name is asked for (the synthesizer renders its
  // recipe), so a run pays only for the sounds it plays.
  using Loader = std::function<std::optional<AudioClip>(std::string_view name)>;
  void SetLoader(Loader loader) { loader_ = std::move(loader); }
  bool Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  size_t Size() const { return clips_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::set<std::string, std::less<>> reported_;
  Loader loader_;
};

}  // namespace Engine
