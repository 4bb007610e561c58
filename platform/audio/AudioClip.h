#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A named sound: 16-bit PCM samples (interleaved when stereo) shared by everything playing
// it. A headless clip may hold only its length: that is all the headless back end needs.
struct AudioClip {
  std::string name{};
  float length = 0.0f;  // seconds
  int sampleRate = 44100;
  int channels = 1;  // 1 mono, 2 stereo
  std::shared_ptr<const std::vector<int16_t>> samples{};

  bool HasSamples() const { return samples && !samples->empty(); }

  // Length derived from the sample count; channels below 1 or above 2 count as mono.
  static AudioClip FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                               int channels = 1);
  // A clip of known length and no samples.
  static AudioClip Silent(std::string name, float seconds);
};

}  // namespace Engine
