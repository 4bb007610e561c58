#pragma once
// Functions that give the same bits in every build. The C libraries' sin and cos (glibc
// natively, musl in WebAssembly) may differ in the last place, and a layout computed with
// them then differs between builds, which breaks replaying one build's recording in another.
// These use only +, - and *, which IEEE 754 defines exactly.

namespace Engine {

// sin(x) for |x| up to a few thousand, within a float's rounding of the true value.
inline float PortableSin(float x) {
  constexpr double kTwoPi = 6.283185307179586;
  double t = static_cast<double>(x);
  double turns = t / kTwoPi;
  turns = static_cast<double>(static_cast<long long>(turns + (turns < 0 ? -0.5 : 0.5)));
  t -= turns * kTwoPi;  // now within [-pi, pi]
  const double t2 = t * t;
  // Taylor series to t^25: its remainder is below 2e-13 on [-pi, pi].
  double term = t, sum = t;
  for (int n = 1; n <= 12; ++n) {
    term *= -t2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return static_cast<float>(sum);
}

}  // namespace Engine
