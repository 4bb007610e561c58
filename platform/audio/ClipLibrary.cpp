#include "platform/audio/ClipLibrary.h"

#include "platform/core/Log.h"

namespace Engine {

void ClipLibrary::Add(AudioClip clip) {
  std::string name = clip.name;
  reported_.erase(name);
  clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

std::shared_ptr<const AudioClip> ClipLibrary::Find(std::string_view name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  if (loader_ && !reported_.count(name)) {
    if (std::optional<AudioClip> made = loader_(name)) {
      auto clip = std::make_shared<const AudioClip>(std::move(*made));
      clips_[std::string(name)] = clip;
      return clip;
    }
  }
  if (reported_.emplace(name).second) Log::Error("audio: no sound clip named \"" + std::string(name) + "\"");
  return nullptr;
}

}  // namespace Engine
