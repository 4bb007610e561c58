#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipPrerenderer.h"

namespace Engine {

// The clips of the game by name. Asking for a clip that is not there logs one error naming
// it; later requests for the same name stay quiet and get nothing, so a missing sound never
// floods the log or stops the game.
class ClipLibrary {
 public:
  ClipLibrary();
  ~ClipLibrary();

  // Replaces any clip of the same name (voices already playing the old one finish it).
  void Add(AudioClip clip);
  // nullptr while the clip is still being rendered (see IsPending) or when there is none.
  std::shared_ptr<const AudioClip> Find(std::string_view name);
  // Makes a clip the first time a missing name is asked for. withSamples is false while the
  // device needs only lengths (headless), which a recipe gives without rendering it.
  using Loader = std::function<std::optional<AudioClip>(std::string_view name, bool withSamples)>;
  void SetLoader(Loader loader) { loader_ = std::move(loader); }
  // The names worth rendering ahead of time once a device needs samples; the loader renders
  // them on another thread, so it must touch nothing but files. While only lengths are needed
  // they are all read here, so that no frame parses a recipe.
  using Catalogue = std::function<std::vector<std::string>()>;
  void SetCatalogue(Catalogue catalogue);
  // Whether the device plays samples. Turning it on forgets the clips made without samples and
  // starts rendering the catalogue ahead of time, away from the frames, each clip then passed
  // through `convert` (the device's format; thread-safe, may be empty).
  using Converter = std::function<void(AudioClip&)>;
  void SetNeedsSamples(bool needsSamples, Converter convert = {});
  // Where clips rendered ahead of time are made instead of a thread of this program (set before
  // the device that needs samples).
  void SetRemote(std::shared_ptr<ClipRemote> remote) { remote_ = std::move(remote); }
  // Whether the clip is still being rendered ahead of time.
  bool IsPending(std::string_view name) const { return prerenderer_ && prerenderer_->Pending(name); }
  // Between frames: takes in the clips rendered ahead of time, naming them in `arrived`.
  void Collect(std::vector<std::string>& arrived);
  // Blocks until the clips rendered ahead of time are all done (Collect still takes them in).
  void WaitForPrerender() {
    if (prerenderer_) prerenderer_->WaitUntilDone();
  }

  bool Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  size_t Size() const { return clips_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::set<std::string, std::less<>> reported_;
  Loader loader_;
  Catalogue catalogue_;
  Converter convert_;
  bool needsSamples_ = false;
  std::shared_ptr<ClipRemote> remote_;
  std::unique_ptr<ClipPrerenderer> prerenderer_;
  std::vector<ClipPrerenderer::Finished> finished_;
};

}  // namespace Engine
