#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace Engine {

// A look-ahead limiter on the true peak: the signal between samples, estimated at four times
// the sample rate, never goes above the ceiling. The gain falls ahead of a peak over the look-ahead
// (so no attack is heard as a click) and recovers over the release. Output lags input by Latency().
class TruePeakLimiter {
 public:
  static constexpr size_t kLookahead = 64;  // 1.5 ms at 44.1 kHz
  static constexpr size_t kTaps = 16;       // of the 4x interpolator
  // ceiling: the linear true-peak ceiling (0.891 for -1 dBTP); releaseSeconds at sampleRate.
  TruePeakLimiter(float ceiling, double releaseSeconds, int sampleRate);

  // Replaces each sample by the limited sample Latency() samples before it.
  void Process(float* samples, size_t count);
  static constexpr size_t Latency() { return kTaps / 2 + kLookahead - 1; }
  // The lowest gain applied so far (1: never limited).
  float LowestGain() const { return lowestGain_; }
  // The true peak of a whole sound, estimated the same way (a loop's end runs on into its start).
  static float PeakOf(const std::vector<float>& samples, bool loop);

 private:
  using Kernel = std::array<std::array<float, kTaps>, 3>;
  static const Kernel& Phases();
  float PeakAround(size_t oldest) const;

  float ceiling_;
  float release_;
  std::array<float, kTaps> input_{};  // the last kTaps inputs, a ring
  size_t inputAt_ = 0;
  std::array<float, kLookahead> wanted_{};  // the gain each of the last kLookahead samples allows
  std::array<float, kLookahead> held_{};    // the running minimum of wanted_, eased by the release
  size_t gainAt_ = 0;
  float heldSum_ = kLookahead;
  float lastHeld_ = 1.0f;
  std::vector<float> delay_;  // the signal, waiting for its gain
  size_t delayAt_ = 0;
  float lowestGain_ = 1.0f;
};

}  // namespace Engine
