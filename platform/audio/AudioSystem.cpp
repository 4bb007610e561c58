#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/World.h"

namespace Engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>()) {
  clips_.SetNeedsSamples(backend_->NeedsSamples());
}

AudioSystem::~AudioSystem() {
  // Sources may outlive the system when the world tears down; they must not call back.
  for (AudioSource* source : sources_) {
    source->ForgetVoices();
    source->system_ = nullptr;
  }
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
  for (AudioSource* source : sources_) source->ApplyVolume();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  for (AudioSource* source : sources_) source->Stop();
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
  clips_.SetNeedsSamples(backend_->NeedsSamples(), backend_->ClipConverter());
}

void AudioSystem::OnDraw() {
  // Sources that asked for a clip still being rendered start it now that it is here.
  clips_.Collect(arrived_);
  for (const std::string& name : arrived_) {
    if (clips_.Has(name)) backend_->Prepare(clips_.Find(name));
    for (size_t i = 0; i < sources_.size(); ++i)
      if (sources_[i]->waiting_ && sources_[i]->clipName_ == name) sources_[i]->Play();
  }
  if (world) backend_->Advance(world->UnscaledDeltaTime());
}

void AudioSystem::Register(AudioSource* source) {
  source->system_ = this;
  if (sources_.capacity() == 0) sources_.reserve(kSourceRoom);  // a source's first sound allocates nothing
  sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
  std::erase(sources_, source);
  source->system_ = nullptr;
}

}  // namespace Engine
