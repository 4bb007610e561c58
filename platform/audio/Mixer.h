#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/TruePeakLimiter.h"

namespace Engine {

// The game's mix bus, in float: every voice summed, the bus gain, then the true-peak limiter, so
// that what reaches the device never clips. Mono at kSampleRate; clips of another rate are played
// at their own speed. Voices never stop dead: a stopped or restarted voice fades out over a few
// milliseconds (a loop, the music, over kLoopFadeSeconds) and a loop fades in. Starts of the same
// clip between two Render calls play as one voice, louder by the square root of their number
// (their volumes add as powers), so a burst of identical hits does not pile up. Not thread-safe:
// a device calls it under its own lock.
class Mixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr double kFadeSeconds = 0.005;
  static constexpr double kLoopFadeSeconds = 0.2;
  static constexpr float kCeilingDbtp = -1.0f;
  // The limiter aims this far under the ceiling, for what its estimate of the peaks between
  // samples misses.
  static constexpr float kCeilingMarginDb = 0.3f;

  explicit Mixer(float busGainDb = kBusGainDb);

  // `id` names the voice in later calls; it is the caller's (a back end's voice id).
  void Start(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params);
  void Stop(VoiceId id);
  void SetVolume(VoiceId id, float volume);
  void SetMuted(VoiceId id, bool muted);
  // Whether the voice still plays its clip (a fading voice is already stopped).
  bool IsPlaying(VoiceId id) const;
  // Voices being mixed, fading ones included.
  size_t ActiveVoices() const;

  // Mixes the next `count` samples into `out` (overwritten), within the ceiling.
  void Render(float* out, size_t count);
  const TruePeakLimiter& Limiter() const { return limiter_; }

  // How voices ended: the last value a voice gave the bus before it fell silent is the step a
  // listener hears as a click when it is large (a voice cut dead mid-wave).
  struct Ends {
    size_t count = 0;
    size_t above = 0;      // steps above kClickDbfs
    float loudest = 0.0f;  // linear, on the bus
  };
  static constexpr float kClickDbfs = -40.0f;  // tools/mix-report reads this figure from --audio-out files
  const Ends& VoiceEnds() const { return ends_; }

  // The gain of the bus before the limiter, in dB: with the clips' loudness (Synth) it sets the
  // loudness of the whole mix, measured with tools/mix-report on the shipped levels.
  static constexpr float kBusGainDb = 11.3f;

 private:
  struct Owner {
    VoiceId id;
    float volume;
    bool muted;
  };
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    std::vector<Owner> owners;  // the starts this voice plays for; empty: fading out
    double position = 0.0;      // in clip frames
    double step = 1.0;
    float gain = 0.0f;  // now; moves towards the owners' gain at most kRamp a sample
    float fade = 1.0f;  // falls to 0 once every owner stopped
    float fadeStep = 0.0f;
    float last = 0.0f;  // what it gave the bus at its last sample
    bool loop = false;
    bool fresh = false;  // started since the last Render: later starts of its clip join it
    bool active = false;
  };

  Voice* Find(VoiceId id, size_t* owner = nullptr);
  const Voice* Find(VoiceId id) const;
  static float OwnersGain(const Voice& voice);
  void Release(Voice& voice);
  void MixVoice(Voice& voice, float* out, size_t count);
  void End(Voice& voice);

  std::vector<Voice> voices_;
  float busGain_;
  Ends ends_;
  TruePeakLimiter limiter_;
};

}  // namespace Engine
