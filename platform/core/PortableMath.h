#pragma once
// Functions that give the same bits in every build. The C libraries' sin, cos, atan2 and exp2
// (glibc natively, musl in WebAssembly) may differ in the last place, and a game state
// computed with them then drifts apart between builds, which breaks replaying one build's
// recording in another. These use only +, -, *, / and sqrt, which IEEE 754 defines exactly,
// in double precision, so their float results are within a rounding of the true value.
#include <cmath>

namespace Engine {

namespace PortableMathDetail {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

inline double Sin(double t) {
  double turns = t / kTwoPi;
  turns = static_cast<double>(static_cast<long long>(turns + (turns < 0 ? -0.5 : 0.5)));
  t -= turns * kTwoPi;  // now within [-pi, pi]
  const double t2 = t * t;
  double term = t, sum = t;
  for (int n = 1; n <= 12; ++n) {  // to t^25: the remainder is below 2e-13 on [-pi, pi]
    term *= -t2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

// atan(z) for z in [0, 1]: two half-angle steps bring z below 0.2, then the series.
inline double Atan(double z) {
  z = z / (1.0 + std::sqrt(1.0 + z * z));
  z = z / (1.0 + std::sqrt(1.0 + z * z));
  const double z2 = z * z;
  double power = z, sum = z;
  for (int n = 1; n <= 11; ++n) {
    power *= -z2;
    sum += power / static_cast<double>(2 * n + 1);
  }
  return 4.0 * sum;
}
}  // namespace PortableMathDetail

// sin(x) for |x| up to a few thousand.
inline float PortableSin(float x) { return static_cast<float>(PortableMathDetail::Sin(x)); }

inline float PortableCos(float x) {
  return static_cast<float>(PortableMathDetail::Sin(static_cast<double>(x) + PortableMathDetail::kPi / 2));
}

// atan2(y, x) in radians, in [-pi, pi].
inline float PortableAtan2(float y, float x) {
  using namespace PortableMathDetail;
  if (!std::isfinite(x) || !std::isfinite(y)) return std::atan2(y, x);
  if (x == 0.0f && y == 0.0f) return std::signbit(x) ? std::copysign(static_cast<float>(kPi), y) : y;
  const double ax = std::fabs(static_cast<double>(x)), ay = std::fabs(static_cast<double>(y));
  double a = ay > ax ? kPi / 2 - Atan(ax / ay) : Atan(ay / ax);
  if (x < 0.0f) a = kPi - a;
  return static_cast<float>(std::signbit(y) ? -a : a);
}

// 2 to the power x, for |x| below a few hundred.
inline float PortableExp2(float x) {
  const double n = std::floor(static_cast<double>(x));
  const double f = (static_cast<double>(x) - n) * 0.6931471805599453;  // in [0, ln 2)
  double term = 1.0, sum = 1.0;
  for (int k = 1; k <= 20; ++k) {
    term *= f / k;
    sum += term;
  }
  return static_cast<float>(std::ldexp(sum, static_cast<int>(n)));
}

}  // namespace Engine
