#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A rendered sound: mono 16-bit PCM at Synth::kSampleRate.
struct SoundClip {
  std::vector<int16_t> samples;
  double seconds = 0.0;
  bool loop = false;  // a music loop: the last sample flows into the first
  std::string error;  // empty when the recipe rendered; otherwise the clip is a short silence
};

// Renders the sound recipes in data/sounds/*.json: effects (a list of voices) and music loops
// (a tempo, instruments and note patterns). Every clip is normalised to peak at about -1 dBFS.
// A faulty recipe is reported through Log::Error with the file and field, and gives a short
// silent clip.
class Synth {
 public:
  static constexpr int kSampleRate = 44100;
  // Raised whenever a change to the synthesiser changes what a recipe renders to, so that sounds
  // kept on disk by an earlier build are rendered again.
  static constexpr int kRenderVersion = 1;
  static constexpr double kPeakDbfs = -1.0;
  static constexpr size_t kMaxRecipeBytes = 256u << 10;  // a larger recipe file is refused

  static SoundClip RenderFile(const std::string& path);
  // source names the recipe in error messages (usually its file name).
  static SoundClip RenderText(std::string_view jsonText, std::string_view source);
  // The same reading and the same faults reported, and the clip's exact length, without
  // rendering a sample (a fraction of a millisecond where a long music loop takes many).
  static SoundClip MeasureFile(const std::string& path);
  static SoundClip MeasureText(std::string_view jsonText, std::string_view source);
};

}  // namespace Engine
