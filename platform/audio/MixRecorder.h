#pragma once
#include <memory>
#include <vector>

#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/audio/Mixer.h"

namespace Engine {

// The headless device with the game's mix bus behind it: every voice keeps the headless
// device's timing (so a run plays exactly as it does without it), and each frame's real time is
// mixed as a device would hear it and kept, for --audio-out and for tests of the mix.
class MixRecorder : public HeadlessAudioBackend {
 public:
  MixRecorder() = default;

  VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
  void StopVoice(VoiceId voice) override;
  void SetVoiceVolume(VoiceId voice, float volume) override;
  void SetVoiceMuted(VoiceId voice, bool muted) override;
  bool NeedsSamples() const override { return true; }
  void Advance(float realSeconds) override;

  // The mix so far, mono at Mixer::kSampleRate.
  const std::vector<float>& Samples() const { return samples_; }
  const Mixer& Bus() const { return mixer_; }

 private:
  Mixer mixer_;
  std::vector<float> samples_;
  double seconds_ = 0.0;
};

}  // namespace Engine
