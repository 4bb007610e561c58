#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Engine {

// The sound device of tests and --headless: no sound, the same state. A voice plays for its
// clip's length (divided by its pitch) of real time, looping voices until stopped, so a
// frozen game (time scale 0) hears its sounds end as a real device would.
class HeadlessAudioBackend : public AudioBackend {
 public:
  // Room for every source the game plays at once (a rocket sounds a hit on each bird it
  // reaches): play starts no voice that allocates.
  static constexpr int kInitialChannels = 128;

  struct Voice {
    VoiceId id = kNoVoice;
    std::shared_ptr<const AudioClip> clip{};
    VoiceParams params{};
    double elapsed = 0.0;  // real seconds since the voice started
    bool playing = false;
  };

  explicit HeadlessAudioBackend(int channels = kInitialChannels);

  VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
  void StopVoice(VoiceId voice) override;
  void SetVoiceVolume(VoiceId voice, float volume) override;
  void SetVoiceMuted(VoiceId voice, bool muted) override;
  bool IsVoicePlaying(VoiceId voice) const override;
  int ChannelCount() const override { return static_cast<int>(channels_.size()); }
  bool NeedsSamples() const override { return false; }
  void Advance(float realSeconds) override;

  // The voice's state while its channel still holds it (also just after it ended); nullptr
  // otherwise.
  const Voice* Find(VoiceId voice) const;
  int PlayingCount() const;
  // Every channel, playing or not, in channel order.
  const std::vector<Voice>& Channels() const { return channels_; }
  size_t StartedCount() const { return started_; }

 private:
  Voice* Lookup(VoiceId voice);

  std::vector<Voice> channels_;
  uint64_t nextSerial_ = 1;
  size_t started_ = 0;
};

}  // namespace Engine
