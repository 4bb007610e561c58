#include "platform/audio/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The three in-between phases of the interpolator (0.25, 0.5, 0.75 of a sample): windowed sinc,
// tap k weighing the input k - (kTaps/2 - 1) samples from the left sample of the gap.
const TruePeakLimiter::Kernel& TruePeakLimiter::Phases() {
  static const Kernel kernel = [] {
    Kernel phases{};
    for (size_t p = 0; p < phases.size(); ++p) {
      const double frac = 0.25 * static_cast<double>(p + 1);
      double sum = 0.0;
      for (size_t k = 0; k < kTaps; ++k) {
        const double x = static_cast<double>(k) - (kTaps / 2.0 - 1.0) - frac;
        const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        const double window = 0.42 + 0.5 * std::cos(kPi * x / (kTaps / 2.0)) +
                              0.08 * std::cos(2.0 * kPi * x / (kTaps / 2.0));  // Blackman
        phases[p][k] = static_cast<float>(sinc * window);
        sum += sinc * window;
      }
      for (float& tap : phases[p]) tap = static_cast<float>(tap / sum);
    }
    return phases;
  }();
  return kernel;
}

TruePeakLimiter::TruePeakLimiter(float ceiling, double releaseSeconds, int sampleRate)
    : ceiling_(ceiling),
      release_(static_cast<float>(1.0 - std::exp(-1.0 / (releaseSeconds * sampleRate)))),
      delay_(Latency() + 1, 0.0f) {
  held_.fill(1.0f);
  wanted_.fill(1.0f);
}

float TruePeakLimiter::PeakOf(const std::vector<float>& samples, bool loop) {
  const size_t n = samples.size();
  if (n == 0) return 0.0f;
  // Read as if padded at both ends: with silence, or for a loop with its other end. Only the
  // windows that reach into the padding are copied (a copy of the whole clip was 12 MB for a
  // minute of music).
  constexpr size_t kPad = kTaps;
  auto padded = [&](size_t j) {
    if (j >= kPad && j < kPad + n) return samples[j - kPad];
    if (!loop) return 0.0f;
    return j < kPad ? samples[(n - kPad % n + j) % n] : samples[(j - kPad - n) % n];
  };
  std::array<float, kTaps> edge{};
  float peak = 0.0f;
  for (size_t i = kPad - 1; i < kPad + n; ++i) {
    peak = std::max(peak, std::abs(padded(i)));
    const size_t start = i - (kTaps / 2 - 1);
    const float* from = edge.data();
    if (start >= kPad && start + kTaps <= kPad + n)
      from = samples.data() + (start - kPad);
    else
      for (size_t k = 0; k < kTaps; ++k) edge[k] = padded(start + k);
    for (const auto& taps : Phases()) {
      float value = 0.0f;
      for (size_t k = 0; k < kTaps; ++k) value += taps[k] * from[k];
      peak = std::max(peak, std::abs(value));
    }
  }
  return peak;
}

// The largest magnitude of the sample kTaps/2 - 1 back and the three points after it.
float TruePeakLimiter::PeakAround(size_t oldest) const {
  float peak = std::abs(input_[(oldest + kTaps / 2 - 1) % kTaps]);
  for (const auto& taps : Phases()) {
    float value = 0.0f;
    for (size_t k = 0; k < kTaps; ++k) value += taps[k] * input_[(oldest + k) % kTaps];
    peak = std::max(peak, std::abs(value));
  }
  return peak;
}

void TruePeakLimiter::Process(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    input_[inputAt_] = samples[i];
    inputAt_ = (inputAt_ + 1) % kTaps;
    const float peak = PeakAround(inputAt_);  // inputAt_ now holds the oldest input
    wanted_[gainAt_] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    float lowest = 1.0f;
    for (float w : wanted_) lowest = std::min(lowest, w);
    const float held = std::min(lowest, lastHeld_ + (1.0f - lastHeld_) * release_);
    lastHeld_ = held;
    heldSum_ += held - held_[gainAt_];
    held_[gainAt_] = held;
    gainAt_ = (gainAt_ + 1) % kLookahead;
    // The average of the last kLookahead held gains is at most the gain the sample kLookahead-1
    // back allows, since every one of them holds that sample's wish.
    const float gain = std::min(heldSum_ / static_cast<float>(kLookahead), 1.0f);
    lowestGain_ = std::min(lowestGain_, gain);
    // The sample whose peak was just measured entered kTaps/2 samples ago; it leaves the delay
    // kLookahead - 1 samples after that.
    delay_[delayAt_] = input_[(inputAt_ + kTaps / 2 - 1) % kTaps];
    delayAt_ = (delayAt_ + 1) % delay_.size();
    const float out = delay_[(delayAt_ + delay_.size() - kLookahead) % delay_.size()] * gain;
    samples[i] = std::clamp(out, -ceiling_, ceiling_);
  }
}

}  // namespace Engine
