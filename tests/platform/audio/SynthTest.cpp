/*
 * Checks the synthesiser from recipe text or file to finished samples: length, loudness, aliasing,
 * looping, error reports and the WAV bytes written from samples. Most tests render a recipe and
 * judge the returned clip by its samples, length and error text. Measuring, which yields a length
 * without samples, is held to the same results as rendering. The fixture routes logged errors into
 * a list it owns, so a test can also count what was reported. The recipe files themselves are
 * found through an environment variable, which must be set for that one test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/audio/TruePeakLimiter.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"

namespace {

using Engine::SoundClip;
using Engine::Synth;

// Each sample is widened to int before its magnitude is taken, so -32768 gives 32768 instead of
// overflowing 16 bits. An empty clip gives 0.
int Peak(const SoundClip& clip) {
  int peak = 0;
  for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// A silent clip has peak 0, whose logarithm is minus infinity, so it fails a lower bound on
// loudness rather than slipping through.
double PeakDbfs(const SoundClip& clip) { return 20.0 * std::log10(Peak(clip) / 32767.0); }

// The jump the waveform makes when playback goes from the last sample back to the first. The clip
// must not be empty.
int WrapStep(const SoundClip& clip) { return std::abs(clip.samples.back() - clip.samples.front()); }

// Errors are expected in some cases here; keep them out of the test output.
class SynthTest : public ::testing::Test {
 protected:
  // The sink captures the fixture, and errors_ grows until a test clears it, so counts add up over
  // several renders within one test.
  void SetUp() override {
    Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view message) {
      if (level == Engine::LogLevel::Error) errors_.emplace_back(message);
    });
  }
  // The fixture is destroyed after each test, so its sink has to be replaced here or later logging
  // would call into a dead object.
  void TearDown() override { Engine::Log::SetSink({}); }
  std::vector<std::string> errors_;
};

struct LengthCase {
  const char* name;
  const char* recipe;
  size_t samples;
};

// Expected counts are seconds times 44100. In the first case the square voice ends at 0.1 + 0.2 +
// 0.1 = 0.4 s, later than the noise, giving 17640. Sixteen steps at 120 bpm last 2 s, so a recipe
// without stepsPerBeat has four steps to a beat. At 90 bpm with two steps a beat, a step is a
// third of a second or 14700 samples; sixteen make 235200, and the four-step beat fits under them
// four times.
TEST_F(SynthTest, LengthFollowsTheRecipe) {
  const LengthCase cases[] = {
      {"voices end with their release",
       R"({"voices": [{"wave": "square", "freq": 440, "start": 0.1, "length": 0.2, "release": 0.1},
                      {"wave": "noise", "freq": 8000, "length": 0.05}]})",
       17640},
      {"explicit length cuts the voices",
       R"({"length": 0.25, "voices": [{"wave": "saw", "freq": 220, "length": 1.0}]})", 11025},
      {"loop of sixteen steps at 120 bpm",
       R"({"tempo": 120, "instruments": {"a": {"wave": "triangle"}}, "patterns": {"p": "C4 - . E4 - . G4 - . . . . . . . ."},
           "tracks": [{"instrument": "a", "patterns": ["p"]}]})",
       88200},
      {"a short track repeats under the longest one",
       R"({"tempo": 90, "stepsPerBeat": 2, "instruments": {"a": {"wave": "sine"}, "d": {"wave": "noise", "freq": 44100}},
           "patterns": {"long": "A3 - - - C4 - - - E4 - - - A4 - - -", "beat": "x . X ."},
           "tracks": [{"instrument": "a", "patterns": ["long"]}, {"instrument": "d", "patterns": ["beat"]}]})",
       235200},
  };
  for (const LengthCase& c : cases) {
    const SoundClip clip = Synth::RenderText(c.recipe, c.name);
    EXPECT_TRUE(clip.error.empty()) << c.name << ": " << clip.error;
    EXPECT_EQ(clip.samples.size(), c.samples) << c.name;
    EXPECT_DOUBLE_EQ(clip.seconds, static_cast<double>(c.samples) / Synth::kSampleRate) << c.name;
  }
}

TEST_F(SynthTest, EveryShippedRecipeIsLoudCleanAndLoopsSmoothly) {
  const char* dataDir = std::getenv("NF_DATA_DIR");
  // Without the variable the test stops here, since building a path from a null pointer is
  // undefined.
  ASSERT_NE(dataDir, nullptr);
  const std::filesystem::path folder = std::filesystem::path(dataDir) / "sounds";
  const std::vector<std::string> expected = {
      "impact1",     "impact2",     "impact3",    "impact4",    "impact5",     "impact6",
      "impact7",     "impact8",     "click",      "enemy_hit",  "enemy_death", "space_enemy_death",
      "bonus",       "ship_death",  "music_home", "music_play", "music_boss",  "music_map",
      "enemy_hit_b", "enemy_hit_c", "impact7_b",  "impact7_c"};
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    const SoundClip clip = Synth::RenderFile((folder / (name + ".json")).string());
    // An assertion that fails here ends the whole test, so the recipes later in the list go
    // unchecked until this one renders.
    ASSERT_TRUE(clip.error.empty()) << clip.error;
    ASSERT_FALSE(clip.samples.empty());
    // A device without sound takes the measured length: it must be the rendered one exactly.
    const SoundClip measured = Synth::MeasureFile((folder / (name + ".json")).string());
    EXPECT_TRUE(measured.samples.empty());
    // Compared exactly, with no tolerance: measuring has to arrive at the very same double as
    // rendering.
    EXPECT_EQ(measured.seconds, clip.seconds);
    EXPECT_EQ(measured.loop, clip.loop);
    // Loud enough to be heard, never over the mix's ceiling between samples, and free of DC.
    std::vector<float> wave(clip.samples.begin(), clip.samples.end());
    for (float& s : wave) s /= 32768.0f;
    // The loop flag is handed over along with the wave, so the peak is taken for a clip of that
    // kind. The result is a linear magnitude, turned into decibels here to compare with the limit.
    const double truePeak = 20.0 * std::log10(Engine::TruePeakLimiter::PeakOf(wave, clip.loop));
    EXPECT_LE(truePeak, Synth::kTruePeakDbtp + 0.05);
    EXPECT_GE(PeakDbfs(clip), -24.0);
    double sum = 0.0;
    for (float s : wave) sum += s;
    // The mean must stay below a thousandth of full scale, which is -60 dB. The added 1e-12 keeps
    // the logarithm finite when the samples sum to exactly zero.
    EXPECT_LT(20.0 * std::log10(std::abs(sum) / static_cast<double>(wave.size()) + 1e-12), -60.0);
    const bool fullScale = std::any_of(clip.samples.begin(), clip.samples.end(),
                                       [](int16_t s) { return s == 32767 || s == -32768; });
    EXPECT_FALSE(fullScale);
    // The name prefix alone decides which rules apply, so a new looping recipe added to the list
    // needs it to pass.
    const bool isMusic = name.starts_with("music_");
    EXPECT_EQ(clip.loop, isMusic);
    if (isMusic) {
      // A loop heard for a whole level: a minute at least, and not one short phrase repeated
      // (its first and second quarters differ).
      EXPECT_GE(clip.seconds, 60.0);
      // Samples at the same offset in the first two quarters count as equal when they differ by
      // less than 64. For a 60 s loop a quarter is 661500 samples, and the test fails once 330750
      // of them match.
      const size_t quarter = clip.samples.size() / 4;
      size_t same = 0;
      for (size_t i = 0; i < quarter; ++i)
        same += std::abs(clip.samples[i] - clip.samples[i + quarter]) < 64 ? 1 : 0;
      EXPECT_LT(same, quarter / 2);
      // A cut at the loop point would jump by thousands; a steady waveform moves a few hundred.
      EXPECT_LT(WrapStep(clip), 1500);
    } else {
      // An effect starts and ends at rest, so it never clicks when it starts or stops.
      EXPECT_LT(std::abs(clip.samples.front()), 200);
      EXPECT_LT(std::abs(clip.samples.back()), 200);
    }
  }
  // Looked at once after the loop, so an error logged while rendering or measuring any of the
  // recipes fails the test.
  EXPECT_TRUE(errors_.empty());
}

// The amplitude of one frequency in a Blackman-windowed stretch, by correlation.
double Amplitude(const std::vector<int16_t>& samples, size_t from, size_t count, double hz) {
  // Correlating with both cosine and sine and taking the length of the pair makes the result
  // independent of the tone's phase. It is not scaled to sample units, so only ratios between
  // calls with the same count mean anything. The caller keeps from + count within the samples, and
  // count above 1.
  double re = 0.0, im = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(count - 1);
    // The window falls to zero at both ends. With a hard-edged stretch, the strong fundamental
    // would leak into other frequencies and hide the faint aliases being measured.
    const double w = 0.42 - 0.5 * std::cos(2.0 * M_PI * x) + 0.08 * std::cos(4.0 * M_PI * x);
    const double phase = 2.0 * M_PI * hz * static_cast<double>(i) / Synth::kSampleRate;
    re += w * samples[from + i] * std::cos(phase);
    im += w * samples[from + i] * std::sin(phase);
  }
  return std::hypot(re, im);
}

// A triangle's harmonics above half the rate fold back as tones that are not in the note; below
// 5 kHz, where they are heard, each stays 80 dB under the fundamental.
TEST_F(SynthTest, TriangleAliasesStayEightyDecibelsUnderTheNote) {
  // One second holds 44100 samples, so the stretch from 4000 to 36768 lies well inside the note,
  // away from its start and end.
  for (double f0 : {880.0, 1318.5, 1760.0, 2637.0}) {
    SCOPED_TRACE(f0);
    const SoundClip clip = Synth::RenderText(
        R"({"voices": [{"wave": "triangle", "freq": )" + std::to_string(f0) + R"(, "length": 1.0}]})",
        "triangle");
    ASSERT_TRUE(clip.error.empty());
    const double fundamental = Amplitude(clip.samples, 4000, 32768, f0);
    double worst = 0.0;
    // A triangle wave has odd harmonics only, hence the step of two from the third.
    for (int k = 3; k < 200; k += 2) {
      // Finds where a harmonic lands after sampling. For 2637 Hz the 15th, 39555 Hz, folds to
      // 44100 - 39555 = 4545 Hz, while the 17th, 44829 Hz, wraps round to 729 Hz.
      double folded = std::fmod(k * f0, Synth::kSampleRate);
      if (folded > Synth::kSampleRate / 2.0) folded = Synth::kSampleRate - folded;
      // Harmonics below half the rate belong to the note and are not aliases, so they are passed
      // over, as are folded tones outside 100 to 5000 Hz.
      if (k * f0 < Synth::kSampleRate / 2.0 || folded > 5000.0 || folded < 100.0) continue;
      worst = std::max(worst, Amplitude(clip.samples, 4000, 32768, folded));
    }
    EXPECT_LT(20.0 * std::log10(worst / fundamental), -80.0);
  }
}

// The pattern is sixteen steps, or 2 s, and its note fills the last four. The 0.5 s release
// therefore lies wholly past the end and can only be heard if it is added to the beginning.
TEST_F(SynthTest, NoteRingingOverTheLoopEndIsHeardAtItsStart) {
  // The last note is held past the end and released slowly: its tail must land in the head.
  const SoundClip clip = Synth::RenderText(
      R"({"tempo": 120, "instruments": {"pad": {"wave": "sine", "attack": 0.0, "release": 0.5}},
          "patterns": {"p": ". . . . . . . . . . . . A3 - - -"}, "tracks": [{"instrument": "pad", "patterns": ["p"]}]})",
      "wrap");
  ASSERT_TRUE(clip.error.empty()) << clip.error;
  // No larger than the steepest step of the note itself (a cut would jump by ~29000).
  int steepest = 0;
  // A 220 Hz sine with a peak of 29000 moves at most about 909 between samples, which is why 1000
  // serves as the limit below.
  for (size_t i = 1; i < clip.samples.size(); ++i) {
    steepest = std::max(steepest, std::abs(clip.samples[i] - clip.samples[i - 1]));
  }
  EXPECT_LE(WrapStep(clip), steepest);
  EXPECT_LT(steepest, 1000);
  int headPeak = 0;
  // The pattern opens with rests, so anything loud in these first 45 ms has to be the wrapped
  // tail, still near its full strength so early in a 22050-sample release.
  for (size_t i = 0; i < 2000; ++i)
    headPeak = std::max(headPeak, std::abs(static_cast<int>(clip.samples[i])));
  EXPECT_GT(headPeak, Peak(clip) / 3);  // the tail of a note at full strength
}

// The field text is searched for inside the error, so a case may give only the path or the whole
// message with its reason.
struct BrokenCase {
  const char* recipe;
  const char* field;
};

// Indices in the reported paths count from zero: in "C4 - H9 ." the bad note is the third step,
// patterns.p[2]. The truncated recipe is twelve characters long, so its error is placed at column
// 13, just past the end.
TEST_F(SynthTest, BrokenRecipeNamesTheFieldAndGivesSilence) {
  const BrokenCase cases[] = {
      {R"({"voices": [{"wave": "sqare", "freq": 440, "length": 0.1}]})",
       "voices[0].wave: expected square, saw, triangle, sine or noise, found \"sqare\""},
      {R"({"voices": [{"wave": "square", "length": 0.1}]})", "voices[0].freq: missing"},
      {R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.1}, {"wave": "saw", "freq": 440, "length": -1}]})",
       "voices[1].length"},
      {R"({"voices": [{"wave": "sine", "freq": 440, "length": "long"}]})",
       "voices[0].length: expected a number, found \"long\""},
      {R"({"voices": []})", "voices"},
      {R"({"length": 1})", "voices"},
      {R"({"instruments": {}, "patterns": {}, "tracks": []})", "tempo"},
      {R"({"tempo": 120, "instruments": {"a": {"wave": "sine"}}, "patterns": {"p": "C4 - H9 ."},
           "tracks": [{"instrument": "a", "patterns": ["p"]}]})",
       "patterns.p[2]"},
      {R"({"tempo": 120, "instruments": {"a": {"wave": "sine"}}, "patterns": {"p": "C4"},
           "tracks": [{"instrument": "b", "patterns": ["p"]}]})",
       "tracks[0].instrument"},
      {R"({"tempo": 120, "instruments": {"a": {"wave": "sine"}}, "patterns": {"p": "C4"},
           "tracks": [{"instrument": "a", "patterns": ["p", "q"]}]})",
       "tracks[0].patterns[1]: no pattern named \"q\""},
      {R"({"tempo": 120, "instruments": {"a": {"wave": "sine"}}, "patterns": {"p": "C4"},
           "tracks": [{"instrument": "a", "patterns": ["p", 3]}]})",
       "tracks[0].patterns[1]: expected a string, found 3"},
      {R"({"voices": [)", "voices[0]: line 1, column 13: malformed JSON"},
      {R"({"voices": [{"wave": "sine", "freq": 440, "length": 1, "freq": 220}]})",
       "voices[0].freq: appears twice"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.recipe);
    // The list is shared by all cases of the loop; without clearing it the counts below would
    // include earlier ones.
    errors_.clear();
    const SoundClip clip = Synth::RenderText(c.recipe, "broken.json");
    EXPECT_NE(clip.error.find("broken.json"), std::string::npos) << clip.error;
    EXPECT_NE(clip.error.find(c.field), std::string::npos) << clip.error;
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], clip.error);
    // Has to come before the check for zeros, because all_of is true for an empty range. A broken
    // recipe still yields a clip with some length.
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(), [](int16_t s) { return s == 0; }));
    const SoundClip measured = Synth::MeasureText(c.recipe, "broken.json");
    EXPECT_EQ(measured.error, clip.error);
    EXPECT_EQ(measured.seconds, clip.seconds);
    // Measuring reports the error again on its own, so the second entry comes from that call.
    EXPECT_EQ(errors_.size(), 2u);
  }
}

TEST_F(SynthTest, UnknownFieldIsAWarningAtItsPlaceAndTheRestPlays) {
  std::vector<std::string> warnings;
  // Takes the place of the fixture's sink, so it must pass errors on to errors_ itself for the
  // check below to mean something.
  Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view message) {
    if (level == Engine::LogLevel::Warning) warnings.emplace_back(message);
    if (level == Engine::LogLevel::Error) errors_.emplace_back(message);
  });
  const char* plain =
      R"({"tempo": 120, "instruments": {"a": {"wave": "sine"}}, "patterns": {"p": "C4 - E4 ."},
                          "tracks": [{"instrument": "a", "patterns": ["p"]}]})";
  const char* misspelt = R"({"tempo": 120, "instruments": {"a": {"wave": "sine", "gaet": 0.5}},
                             "patterns": {"p": "C4 - E4 ."}, "tracks": [{"instrument": "a", "patterns": ["p"], "volum": 2}]})";
  const SoundClip expected = Synth::RenderText(plain, "plain.json");
  const SoundClip clip = Synth::RenderText(misspelt, "misspelt.json");
  // Sample-for-sample equality shows that the misspelt fields changed nothing in the sound.
  EXPECT_EQ(clip.samples, expected.samples);
  EXPECT_TRUE(errors_.empty());
  // The whole list is compared, so an extra warning, a repeated one or another order fails too.
  EXPECT_EQ(warnings, (std::vector<std::string>{"misspelt.json: instruments.a.gaet: unknown field, ignored",
                                                "misspelt.json: tracks[0].volum: unknown field, ignored"}));
}

// A file that cannot be read is treated like a broken recipe: one logged error naming the path,
// and a clip that still has samples.
TEST_F(SynthTest, MissingFileIsReported) {
  const SoundClip clip = Synth::RenderFile("/nonexistent/nothing.json");
  EXPECT_NE(clip.error.find("/nonexistent/nothing.json"), std::string::npos);
  EXPECT_FALSE(clip.samples.empty());
  EXPECT_EQ(errors_.size(), 1u);
}

// Reads four bytes, lowest first, as WAV stores them. The top byte is made unsigned before the
// shift, since a value of 128 or more shifted by 24 does not fit a signed int. Callers keep at + 3
// inside the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST_F(SynthTest, WavHeaderDescribesMono16BitPcm) {
  const std::vector<int16_t> samples = {0, 1000, -1000, 32766, -32766};
  const std::vector<uint8_t> bytes = Engine::WavBytes(samples, 44100);
  // Five samples of two bytes follow a 44-byte header. It is an assertion because the reads below
  // index the bytes unchecked.
  ASSERT_EQ(bytes.size(), 44u + 10u);
  EXPECT_EQ(Tag(bytes, 0), "RIFF");
  // The RIFF size leaves out the tag and the size field itself: 54 - 8 = 46.
  EXPECT_EQ(U32(bytes, 4), 36u + 10u);
  EXPECT_EQ(Tag(bytes, 8), "WAVE");
  EXPECT_EQ(Tag(bytes, 12), "fmt ");
  EXPECT_EQ(U32(bytes, 16), 16u);
  EXPECT_EQ(U16(bytes, 20), 1u);      // PCM
  EXPECT_EQ(U16(bytes, 22), 1u);      // mono
  EXPECT_EQ(U32(bytes, 24), 44100u);  // sample rate
  // Sample rate times block align: 44100 * 2.
  EXPECT_EQ(U32(bytes, 28), 88200u);  // byte rate
  EXPECT_EQ(U16(bytes, 32), 2u);      // block align
  EXPECT_EQ(U16(bytes, 34), 16u);     // bits per sample
  EXPECT_EQ(Tag(bytes, 36), "data");
  EXPECT_EQ(U32(bytes, 40), 10u);
  // The cast back to a signed type restores negative samples: -1000 is stored as 64536.
  for (size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(static_cast<int16_t>(U16(bytes, 44 + 2 * i)), samples[i]);

  const std::string path = (std::filesystem::temp_directory_path() / "nf_synth_test.wav").string();
  ASSERT_TRUE(Engine::WriteWav(path, samples, 44100));
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses round the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
  EXPECT_EQ(written, bytes);
  std::filesystem::remove(path);
  EXPECT_FALSE(Engine::WriteWav("/nonexistent/dir/x.wav", samples, 44100));
}

}  // namespace
