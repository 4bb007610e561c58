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
// (a tempo, instruments and note patterns). Every clip is freed of DC (a 20 Hz high-pass, round
// the loop for music) and normalised to a loudness (BS.1770: an effect's loudest 400 ms, a loop's
// gated whole) of its group or its recipe's "loudness", turned down further where its true peak
// would pass kTruePeakDbtp.
// A faulty recipe is reported through Log::Error with the file and field, and gives a short
// silent clip.
class Synth {
 public:
  static constexpr int kSampleRate = 44100;
  // Raised whenever a change to the synthesiser changes what a recipe renders to, so that sounds
  // kept on disk by an earlier build are rendered again.
  static constexpr int kRenderVersion = 2;
  // A little under the mix's -1 dBTP ceiling, for the rounding to 16 bits and for meters whose
  // estimate of the peaks between samples differs from ours.
  static constexpr double kTruePeakDbtp = -1.2;
  static constexpr double kEffectLufs = -23.0;
  static constexpr double kMusicLufs = -18.0;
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
