/*
 * Builds clips from samples or a bare length, replacing unusable rates and channel counts so the
 * length division never meets zero.
 */
#include "platform/audio/AudioClip.h"

namespace Engine {

AudioClip AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                                 int channels) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = sampleRate > 0 ? sampleRate : 44100;
  clip.channels = channels == 2 ? 2 : 1;
  // Read before the move below empties the vector: 88200 stereo values at 44100 Hz give 1 second.
  clip.length = static_cast<float>(static_cast<double>(samples.size()) / clip.channels / clip.sampleRate);
  clip.samples = std::make_shared<const std::vector<int16_t>>(std::move(samples));
  return clip;
}

AudioClip AudioClip::Silent(std::string name, float seconds) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.length = seconds > 0.0f ? seconds : 0.0f;
  return clip;
}

}  // namespace Engine
