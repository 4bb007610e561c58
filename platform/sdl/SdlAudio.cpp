/*
 * Plays voices through an SDL audio device: once Open has started it, SDL's callback pulls samples
 * from the mixer on the audio thread, while the voice methods change or read that same mixer under
 * the device's lock.
 */
#include "platform/sdl/SdlAudio.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/sdl/SdlThreads.h"

namespace Engine {

std::unique_ptr<SdlAudio> SdlAudio::Open() {
  PrepareSdlForThreads();  // SDL converts the callback's samples on its audio thread
  // Made before the device, since the callback is given this object's address. Device 0 means none
  // is open, so a failed Open destroys it without closing anything.
  auto owner = std::unique_ptr<SdlAudio>(new SdlAudio(0));
  auto tryOpen = [&owner] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = owner.get();
    owner->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (owner->device_ != 0) return true;
    // Balances this attempt's init, so that the retry can start the subsystem anew with the dummy
    // driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  };
  if (!tryOpen()) {
    Log::Warning(std::string("no sound device (") + SDL_GetError() + "): playing silently");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!tryOpen()) return nullptr;
  }
  SDL_PauseAudioDevice(owner->device_, 0);
  return owner;
}

SdlAudio::~SdlAudio() {
  if (device_ == 0) return;
  // Closing ends the callbacks while mixer_ still exists: members are destroyed after this body.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
  // SDL counts bytes, the mixer floats: 1024 mono samples come as 4096 bytes.
  static_cast<SdlAudio*>(self)->mixer_.Render(reinterpret_cast<float*>(stream),
                                              static_cast<size_t>(bytes) / sizeof(float));
}

VoiceId SdlAudio::StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  // A clip with nothing to play takes neither the lock nor an id.
  if (!clip || !clip->HasSamples()) return kNoVoice;
  Locked lock(device_);
  const VoiceId id = nextVoice_++;
  mixer_.Start(id, std::move(clip), params);
  return id;
}

void SdlAudio::StopVoice(VoiceId voice) {
  Locked lock(device_);
  mixer_.Stop(voice);
}

void SdlAudio::SetVoiceVolume(VoiceId voice, float volume) {
  Locked lock(device_);
  mixer_.SetVolume(voice, volume);
}

void SdlAudio::SetVoiceMuted(VoiceId voice, bool muted) {
  Locked lock(device_);
  mixer_.SetMuted(voice, muted);
}

bool SdlAudio::IsVoicePlaying(VoiceId voice) const {
  Locked lock(device_);
  return mixer_.IsPlaying(voice);
}

int SdlAudio::ChannelCount() const {
  Locked lock(device_);
  return static_cast<int>(mixer_.ActiveVoices());
}

}  // namespace Engine
