/*
 * Turns play, stop, volume and mute calls into voice calls on the back end of the world's
 * AudioSystem, which is looked up when something is first played. Play owns one main voice and
 * replaces it; one-shots pile up in a list beside it. Voices start at the source's volume times
 * the listener's, and ApplyVolume pushes that product again to those still running.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace Engine {

AudioSource::~AudioSource() {
  if (!system_) return;
  Stop();
  system_->Unregister(this);
}

AudioSystem* AudioSource::System() {
  // Relies on Register to set system_; with no system in the world this returns null and the
  // callers do nothing.
  if (!system_ && gameObject) {
    if (auto* audio = GetWorld().GetSystem<AudioSystem>()) audio->Register(this);
  }
  return system_;
}

void AudioSource::SetClip(std::string_view name) {
  if (name == clipName_ && clip_) return;
  clipName_.assign(name.data(), name.size());  // in the room the last name left
  // Makes the next Play look the new name up; a voice already sounding carries on with the old
  // clip.
  clip_.reset();
  waiting_ = false;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  clipName_ = clip ? clip->name : std::string();
  clip_ = std::move(clip);
  waiting_ = false;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (!system_) return;
  AudioBackend& backend = system_->Backend();
  backend.SetVoiceMuted(voice_, mute_);
  for (const auto& [voice, scale] : oneShots_) backend.SetVoiceMuted(voice, mute_);
}

void AudioSource::Play() {
  AudioSystem* audio = System();
  if (!audio) return;
  AudioBackend& backend = audio->Backend();
  // Stopped before the lookup, so the old sound ends even when the new clip is not found.
  backend.StopVoice(voice_);
  voice_ = kNoVoice;
  if (!clip_ && !clipName_.empty()) clip_ = audio->Clips().Find(clipName_);
  waiting_ = !clip_ && audio->Clips().IsPending(clipName_);
  if (!clip_) return;
  voice_ = backend.StartVoice(
      clip_, {.volume = volume_ * audio->ListenerVolume(), .loop = loop_, .muted = mute_, .pitch = pitch_});
}

void AudioSource::Stop() {
  waiting_ = false;
  if (!system_) return;
  AudioBackend& backend = system_->Backend();
  backend.StopVoice(voice_);
  for (const auto& [voice, scale] : oneShots_) backend.StopVoice(voice);
  ForgetVoices();
}

bool AudioSource::IsPlaying() const { return system_ && system_->Backend().IsVoicePlaying(voice_); }

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
  AudioSystem* audio = System();
  if (audio) StartOneShot(audio->Clips().Find(clipName), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (System()) StartOneShot(std::move(clip), volumeScale);
}

void AudioSource::StartOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  AudioBackend& backend = system_->Backend();
  // Drop finished shots here, so a rapidly firing gun keeps a short list.
  std::erase_if(oneShots_, [&backend](const auto& shot) { return !backend.IsVoicePlaying(shot.first); });
  float scale = std::max(volumeScale, 0.0f);
  // The cap comes before the listener's share: volume 0.5 at scale 3 is cut from 1.5 to 1, and a
  // listener at 0.4 makes it 0.4.
  VoiceId voice = backend.StartVoice(
      std::move(clip),
      {.volume = std::min(volume_ * scale, 1.0f) * system_->ListenerVolume(), .muted = mute_});
  // The scale is kept with the voice so that ApplyVolume can work out the product afresh.
  if (voice != kNoVoice) oneShots_.emplace_back(voice, scale);
}

void AudioSource::ApplyVolume() {
  if (!system_) return;
  AudioBackend& backend = system_->Backend();
  float listener = system_->ListenerVolume();
  backend.SetVoiceVolume(voice_, volume_ * listener);
  for (const auto& [voice, scale] : oneShots_)
    backend.SetVoiceVolume(voice, std::min(volume_ * scale, 1.0f) * listener);
}

// Only drops the ids without silencing anything, which is why Stop ends the voices first.
void AudioSource::ForgetVoices() {
  voice_ = kNoVoice;
  waiting_ = false;
  oneShots_.clear();
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine
