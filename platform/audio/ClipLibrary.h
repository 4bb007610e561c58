#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
  // Clips of more sample bytes than this that nothing plays or holds are let go between frames,
  // and those rendered ahead of time that nothing asked for are not kept; either is read again,
  // on the worker, when next asked for (then pending as if still rendered): a music loop of
  // another screen is worth more on disk than in memory. Only where the loader reads them back
  // from a cache and this program renders them on its own worker; 0 (the default) keeps every
  // clip. Set before the device that needs samples.
  void SetLetGoAbove(size_t bytes) { letGoAbove_ = bytes; }
  // Whether the clip is still being rendered ahead of time.
  bool IsPending(std::string_view name) const { return prerenderer_ && prerenderer_->Pending(name); }
  // Between frames: takes in the clips rendered ahead of time, naming them in `arrived`, and
  // lets go the large ones nothing holds (see SetLetGoAbove).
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
  std::set<std::string, std::less<>> letGo_;  // to be read again when asked for
  size_t letGoAbove_ = 0;
  // Names asked for while pending, which the worker keeps whatever their size.
  struct Asked {
    std::mutex mutex;
    std::set<std::string, std::less<>> names;
  };
  std::shared_ptr<Asked> asked_ = std::make_shared<Asked>();
  void MarkAsked(std::string_view name, bool asked);
  Loader loader_;
  Catalogue catalogue_;
  Converter convert_;
  bool needsSamples_ = false;
  std::shared_ptr<ClipRemote> remote_;
  std::unique_ptr<ClipPrerenderer> prerenderer_;
  std::vector<ClipPrerenderer::Finished> finished_;
};

}  // namespace Engine
