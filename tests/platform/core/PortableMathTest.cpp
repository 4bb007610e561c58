/*
 * Compares the portable sine, cosine, atan2 and exp2 with the double-precision standard library,
 * since a double result is precise enough to stand for the true value of a float function. Sweeps
 * allow about one float step of error, with an absolute floor near zero. Selected inputs must
 * match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/PortableMath.h"

namespace Engine {
namespace {

TEST(PortableMath, SinIsWithinAFloatsRoundingOfTheTrueValue) {
  for (float x = -200.0f; x <= 200.0f; x += 0.0137f) {
    const double truth = std::sin(static_cast<double>(x));
    const float got = PortableSin(x);
    // One float step at the value's size, and never less than one at 1/64 (near the zeros).
    const double step =
        std::nextafter(std::fabs(static_cast<float>(truth)), 2.0f) - std::fabs(static_cast<float>(truth));
    ASSERT_LE(std::fabs(got - truth), std::fmax(step, 1e-9)) << x;
  }
  EXPECT_EQ(PortableSin(0.0f), 0.0f);
}

// Within one float step of the true value (and an absolute 1e-7 near zero crossings).
void ExpectClose(double truth, float got, const char* what, double at) {
  const float rounded = static_cast<float>(truth);
  // Measured at the rounded truth, so the allowance grows with the result: near 1000 a float step
  // is about 6e-5, while below 0.5 the 1e-7 floor decides.
  const double step = std::fabs(std::nextafter(rounded, 2.0f * rounded + 1.0f) - rounded);
  EXPECT_LE(std::fabs(got - truth), std::fmax(step, 1e-7)) << what << " at " << at;
}

TEST(PortableMath, CosAtan2AndExp2AreWithinAFloatsRounding) {
  for (float x = -50.0f; x <= 50.0f; x += 0.0173f) ExpectClose(std::cos(double{x}), PortableCos(x), "cos", x);
  // A failure prints y * 1000 + x, so y = 2 and x = -1 would show as 1999.
  for (float y = -3.0f; y <= 3.0f; y += 0.0731f)
    for (float x = -3.0f; x <= 3.0f; x += 0.0677f)
      ExpectClose(std::atan2(double{y}, double{x}), PortableAtan2(y, x), "atan2", y * 1000 + x);
  for (float x = -20.0f; x <= 20.0f; x += 0.0119f)
    ExpectClose(std::exp2(double{x}), PortableExp2(x), "exp2", x);
  EXPECT_EQ(PortableExp2(0.0f), 1.0f);
  // Powers of two are exact in a float, hence no tolerance.
  EXPECT_EQ(PortableExp2(-10.0f), 1.0f / 1024.0f);
  EXPECT_EQ(PortableAtan2(0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(PortableAtan2(0.0f, -1.0f), 3.14159265f);
  EXPECT_FLOAT_EQ(PortableAtan2(-1.0f, 0.0f), -1.57079633f);
}

TEST(PortableMath, TheLevelMapsSwingPointsAreTheCorrectlyRoundedOnes) {
  for (int i = 0; i < 40; ++i) {
    const float x = 0.85f * static_cast<float>(i);
    EXPECT_EQ(PortableSin(x), static_cast<float>(std::sin(static_cast<double>(x)))) << i;
  }
}

}  // namespace
}  // namespace Engine
