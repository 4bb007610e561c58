#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Mixer.h"

namespace Engine {

// The sound device: our own mix bus (Mixer) run by SDL's audio callback, opened as float at the
// mixer's rate (SDL converts to whatever the hardware takes). Opening falls back to SDL's dummy
// driver when there is no sound device, so the game runs silently rather than not at all.
class SdlAudio : public AudioBackend {
 public:
  // nullptr when even the dummy driver cannot open (the caller keeps the headless device).
  static std::unique_ptr<SdlAudio> Open();
  ~SdlAudio() override;

  VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
  void StopVoice(VoiceId voice) override;
  void SetVoiceVolume(VoiceId voice, float volume) override;
  void SetVoiceMuted(VoiceId voice, bool muted) override;
  bool IsVoicePlaying(VoiceId voice) const override;
  int ChannelCount() const override;

 private:
  explicit SdlAudio(SDL_AudioDeviceID device) : device_(device) {}
  static void Callback(void* self, Uint8* stream, int bytes);

  // Holds SDL's lock on the device (the callback runs under it) for one call.
  class Locked {
   public:
    explicit Locked(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Locked() { SDL_UnlockAudioDevice(device_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    SDL_AudioDeviceID device_;
  };

  SDL_AudioDeviceID device_;
  Mixer mixer_;
  VoiceId nextVoice_ = 1;
};

}  // namespace Engine
