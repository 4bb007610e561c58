#include "platform/audio/ClipLibrary.h"

#include "platform/core/Log.h"

namespace Engine {

ClipLibrary::ClipLibrary() = default;
ClipLibrary::~ClipLibrary() = default;

void ClipLibrary::Add(AudioClip clip) {
  std::string name = clip.name;
  reported_.erase(name);
  clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

std::shared_ptr<const AudioClip> ClipLibrary::Find(std::string_view name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  if (IsPending(name)) {
    prerenderer_->Hurry(name);
    return nullptr;
  }
  if (loader_ && !reported_.count(name)) {
    if (std::optional<AudioClip> made = loader_(name, needsSamples_)) {
      if (needsSamples_ && convert_) convert_(*made);
      auto clip = std::make_shared<const AudioClip>(std::move(*made));
      clips_[std::string(name)] = clip;
      return clip;
    }
  }
  if (reported_.emplace(name).second) Log::Error("audio: no sound clip named \"" + std::string(name) + "\"");
  return nullptr;
}

void ClipLibrary::SetCatalogue(Catalogue catalogue) {
  catalogue_ = std::move(catalogue);
  if (needsSamples_ || !loader_ || !catalogue_) return;
  for (const std::string& name : catalogue_())
    if (!Has(name))
      if (std::optional<AudioClip> made = loader_(name, false))
        clips_[name] = std::make_shared<const AudioClip>(std::move(*made));
}

void ClipLibrary::SetNeedsSamples(bool needsSamples, Converter convert) {
  convert_ = std::move(convert);
  if (needsSamples == needsSamples_) return;
  needsSamples_ = needsSamples;
  prerenderer_.reset();
  if (!needsSamples_) return;
  std::erase_if(clips_, [](const auto& entry) { return !entry.second->HasSamples(); });
  if (!loader_ || !catalogue_) return;
  std::vector<std::string> names;
  for (std::string& name : catalogue_())
    if (!Has(name)) names.push_back(std::move(name));
  prerenderer_ = std::make_unique<ClipPrerenderer>(
      std::move(names),
      [loader = loader_, convert = convert_](std::string_view name) {
        std::optional<AudioClip> clip = loader(name, true);
        if (clip && convert) convert(*clip);
        return clip;
      },
      ClipPrerenderer::kPatience, remote_, convert_);
}

void ClipLibrary::Collect(std::vector<std::string>& arrived) {
  arrived.clear();
  if (!prerenderer_) return;
  prerenderer_->TakeFinished(finished_);
  for (auto& [name, clip] : finished_) {
    if (clip) {
      clip->name = name;
      Add(std::move(*clip));
    }
    arrived.push_back(std::move(name));
  }
  finished_.clear();
}

}  // namespace Engine
