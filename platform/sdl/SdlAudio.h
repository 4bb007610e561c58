#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Engine {

// Voices on SDL_mixer channels. Clips are converted to the device's format once and kept.
// Opening falls back to SDL's dummy driver when there is no sound device, so the game
// runs silently rather than not at all.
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
  int ChannelCount() const override { return channels_; }
  void Prepare(const std::shared_ptr<const AudioClip>& clip) override { ChunkFor(clip); }
  Converter ClipConverter() const override;

 private:
  SdlAudio(int frequency, Uint16 format, int channels);
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  int ChannelOf(VoiceId voice) const;
  static int MixVolume(float volume);

  struct Converted {
    std::shared_ptr<const AudioClip> clip;  // keeps the source alive while cached
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    VoiceId id = kNoVoice;
    float volume = 1.0f;
    bool muted = false;
  };

  int frequency_;
  Uint16 format_;
  int deviceChannels_;
  int channels_ = 16;
  std::unordered_map<const AudioClip*, Converted> chunks_;
  std::vector<Voice> voices_;  // by mixer channel
  VoiceId nextVoice_ = 1;
};

}  // namespace Engine
