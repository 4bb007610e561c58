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

TEST(PortableMath, TheLevelMapsSwingPointsAreTheCorrectlyRoundedOnes) {
  for (int i = 0; i < 40; ++i) {
    const float x = 0.85f * static_cast<float>(i);
    EXPECT_EQ(PortableSin(x), static_cast<float>(std::sin(static_cast<double>(x)))) << i;
  }
}

}  // namespace
}  // namespace Engine
