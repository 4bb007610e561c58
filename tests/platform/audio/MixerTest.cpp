// The mix bus: identical starts merge, voices fade instead of stopping dead, the limiter holds
// the ceiling between samples too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

using Engine::AudioClip;
using Engine::Mixer;

std::shared_ptr<const AudioClip> Tone(double hz, double seconds, double amplitude = 0.9,
                                      bool square = false) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * Mixer::kSampleRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    double s = std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / Mixer::kSampleRate);
    if (square) s = s >= 0.0 ? 1.0 : -1.0;
    samples[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * s));
  }
  return std::make_shared<const AudioClip>(
      AudioClip::FromSamples("tone", std::move(samples), Mixer::kSampleRate));
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// The largest magnitude between samples too, by windowed-sinc interpolation at 8 points a gap.
float InterSamplePeak(const std::vector<float>& x) {
  float peak = Peak(x);
  for (size_t n = 16; n + 16 < x.size(); ++n)
    for (int p = 1; p < 8; ++p) {
      const double frac = p / 8.0;
      double v = 0.0;
      for (int k = -15; k <= 16; ++k) {
        const double t = k - frac;
        const double w = 0.5 + 0.5 * std::cos(3.14159265358979 * t / 16.0);
        v += x[static_cast<size_t>(static_cast<long>(n) + k)] * w * std::sin(3.14159265358979 * t) /
             (3.14159265358979 * t);
      }
      peak = std::max(peak, static_cast<float>(std::abs(v)));
    }
  return peak;
}

std::vector<float> Render(Mixer& mixer, size_t count) {
  std::vector<float> out(count);
  mixer.Render(out.data(), count);
  return out;
}

}  // namespace

TEST(Mixer, ThirtyIdenticalStartsInOneBlockSoundAsOneVoiceLouderByTheRootOfTheirNumber) {
  const auto clip = Tone(440.0, 0.5, 0.1);
  Mixer one(0.0f), thirty(0.0f);
  one.Start(1, clip, {.volume = 1.0f});
  for (Engine::VoiceId id = 1; id <= 30; ++id) thirty.Start(id, clip, {.volume = 1.0f});
  EXPECT_EQ(thirty.ActiveVoices(), 1u);
  for (Engine::VoiceId id = 1; id <= 30; ++id) EXPECT_TRUE(thirty.IsPlaying(id));
  const float single = Peak(Render(one, 4096));
  const float merged = Peak(Render(thirty, 4096));
  EXPECT_NEAR(merged / single, std::sqrt(30.0f), 0.05f);
  // A start in a later block is a voice of its own; a different clip never merges.
  thirty.Start(31, clip, {.volume = 1.0f});
  thirty.Start(32, Tone(660.0, 0.5, 0.1), {.volume = 1.0f});
  EXPECT_EQ(thirty.ActiveVoices(), 3u);
  // Stopping some of the merged starts leaves the others sounding.
  for (Engine::VoiceId id = 1; id <= 29; ++id) thirty.Stop(id);
  EXPECT_TRUE(thirty.IsPlaying(30));
  EXPECT_FALSE(thirty.IsPlaying(1));
}

TEST(Mixer, AStoppedVoiceFadesOutWithNoStepAndTheMusicFadesSlowly) {
  struct Case {
    bool loop;
    double fadeSeconds;
  };
  for (const Case c : {Case{false, Mixer::kFadeSeconds}, Case{true, Mixer::kLoopFadeSeconds}}) {
    SCOPED_TRACE(c.loop ? "loop" : "effect");
    Mixer mixer;
    mixer.Start(1, Tone(220.0, 2.0, 0.5, true), {.volume = 1.0f, .loop = c.loop});
    Render(mixer, 22050);
    mixer.Stop(1);
    EXPECT_FALSE(mixer.IsPlaying(1));
    const std::vector<float> after = Render(mixer, 22050);
    const size_t fade = static_cast<size_t>(c.fadeSeconds * Mixer::kSampleRate);
    // Latency of the limiter, then the fade; silence after.
    const size_t end = Engine::TruePeakLimiter::Latency() + fade + 2;
    EXPECT_GT(Peak(std::vector<float>(after.begin(), after.begin() + static_cast<long>(end / 2))), 0.1f);
    EXPECT_EQ(Peak(std::vector<float>(after.begin() + static_cast<long>(end), after.end())), 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    EXPECT_EQ(mixer.VoiceEnds().count, 1u);
    EXPECT_EQ(mixer.VoiceEnds().above, 0u);
    EXPECT_LT(20.0f * std::log10(mixer.VoiceEnds().loudest), Mixer::kClickDbfs);
  }
}

TEST(Mixer, TheLimiterKeepsALoudPileUpUnderTheCeilingBetweenSamplesToo) {
  // Voices started in turn (no merging), each near full scale: eight times over full scale.
  Mixer mixer;
  for (Engine::VoiceId id = 1; id <= 8; ++id) {
    mixer.Start(id, Tone(3000.0 + 170.0 * static_cast<double>(id), 1.0, 0.9), {.volume = 1.0f});
    Render(mixer, 64);
  }
  const std::vector<float> out = Render(mixer, 22050);
  const float ceiling = std::pow(10.0f, Mixer::kCeilingDbtp / 20.0f);
  EXPECT_LE(Peak(out), ceiling);
  EXPECT_LE(InterSamplePeak(out), ceiling);
  EXPECT_LT(mixer.Limiter().LowestGain(), 0.3f);
  // A quiet voice passes untouched once the gain has recovered.
  Mixer quiet(0.0f);
  quiet.Start(1, Tone(440.0, 1.0, 0.25), {.volume = 1.0f});
  EXPECT_NEAR(Peak(Render(quiet, 22050)), 0.25f, 0.01f);
  EXPECT_EQ(quiet.Limiter().LowestGain(), 1.0f);
}
