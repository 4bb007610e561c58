/*
 * Answers requests for clips by name from a map, falling back to the prerenderer and then to a
 * loader run on the calling thread. A large clip can go round in a cycle: Collect moves its name
 * from clips_ to letGo_, the next Find marks it as asked for and queues it again, and a later
 * Collect puts it back through Add. The marks in asked_ are shared with the render callback, which
 * may run on a worker, so they have a mutex; the other containers have none and belong to the
 * calling thread.
 */
#include "platform/audio/ClipLibrary.h"

#include "platform/core/Log.h"

namespace Engine {

ClipLibrary::ClipLibrary() = default;
ClipLibrary::~ClipLibrary() = default;

void ClipLibrary::Add(AudioClip clip) {
  // Copied before the clip is moved from, since the key is still needed. Clearing both sets lets a
  // name that once failed or was let go start afresh.
  std::string name = clip.name;
  reported_.erase(name);
  letGo_.erase(name);
  clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

std::shared_ptr<const AudioClip> ClipLibrary::Find(std::string_view name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  if (IsPending(name)) {
    MarkAsked(name, true);
    prerenderer_->Hurry(name);
    return nullptr;
  }
  if (auto gone = letGo_.find(name); gone != letGo_.end()) {
    letGo_.erase(gone);
    // Marked before the request, so the worker cannot finish the name without seeing the mark and
    // drop its samples again. Where Request returns false, the loader below reads the clip at
    // once.
    MarkAsked(name, true);
    if (prerenderer_ && prerenderer_->Request(name)) return nullptr;
  }
  // A failed load is remembered in reported_, so a missing name is not loaded again on each
  // request until Add clears it.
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
  // Stored even when the flag stays the same, for the loader path in Find; a prerenderer already
  // running keeps its own copy.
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
  const size_t letGoAbove = remote_ ? 0 : letGoAbove_;
  prerenderer_ = std::make_unique<ClipPrerenderer>(
      std::move(names),
      [loader = loader_, convert = convert_, letGoAbove, asked = asked_](std::string_view name) {
        std::optional<AudioClip> clip = loader(name, true);
        // With a limit of 1,000,000 bytes, a clip of 600,000 samples takes 1,200,000 and loses
        // them unless it was asked for. A mark set just after this check is not lost: Collect
        // files the name in letGo_ and the next Find requests it again.
        if (clip && letGoAbove > 0 && clip->HasSamples() &&
            clip->samples->size() * sizeof(int16_t) > letGoAbove) {
          std::lock_guard lock(asked->mutex);
          if (!asked->names.count(name)) clip->samples.reset();  // on disk now, read when asked for
        }
        if (clip && convert && clip->HasSamples()) convert(*clip);
        return clip;
      },
      ClipPrerenderer::kPatience, remote_, convert_);
}

void ClipLibrary::MarkAsked(std::string_view name, bool asked) {
  if (letGoAbove_ == 0) return;
  std::lock_guard lock(asked_->mutex);
  if (asked)
    asked_->names.emplace(name);
  else if (auto it = asked_->names.find(name); it != asked_->names.end())
    asked_->names.erase(it);
}

void ClipLibrary::Collect(std::vector<std::string>& arrived) {
  arrived.clear();
  if (!prerenderer_) return;
  // Before the arrivals: a clip that arrives is given a frame to be picked up.
  if (letGoAbove_ > 0 && !remote_)
    for (auto it = clips_.begin(); it != clips_.end();) {
      const AudioClip& clip = *it->second;
      // A count of one means that only the map holds the clip; a pointer held anywhere else keeps
      // it here.
      if (it->second.use_count() == 1 && clip.HasSamples() &&
          clip.samples->size() * sizeof(int16_t) > letGoAbove_) {
        letGo_.insert(it->first);
        it = clips_.erase(it);
      } else {
        ++it;
      }
    }
  prerenderer_->TakeFinished(finished_);
  for (auto& [name, clip] : finished_) {
    // A length without samples: the worker left a clip nothing asked for on disk.
    if (clip && !clip->HasSamples() && clip->length > 0.0f && letGoAbove_ > 0) {
      letGo_.insert(name);
    } else if (clip) {
      clip->name = name;
      MarkAsked(name, false);
      Add(std::move(*clip));
    }
    arrived.push_back(std::move(name));
  }
  finished_.clear();
}

}  // namespace Engine
