/*
 * Turns linear progress into eased progress and maps curves to and from their names. EaseValue
 * settles both ends itself and evaluates one formula per curve in between, using the remaining
 * progress u where a curve mirrors another. EaseFromName searches through EaseName, so one table
 * serves both directions. Nothing here keeps state between calls.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/PortableMath.h"

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the classic 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;

// Four parabolas of equal steepness, shifted so that neighbours meet at height 1. Since n is d
// squared, the first arc reaches 1 at t = 1/d, where the second gives 0.25 + 0.75 = 1 as well.
// Changing one constant alone would break the joins.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // Both ends are returned exactly because some formulas miss them: InExpo at 0 would give 2^-10,
  // about 0.001.
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  float u = 1.0f - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - u * u;
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - u * u * u;
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::InSine:
      return 1.0f - PortableCos(t * kPi / 2.0f);
    case Ease::OutSine:
      return PortableSin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - PortableCos(t * kPi));
    case Ease::InExpo:
      return PortableExp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - PortableExp2(-10.0f * t);
    case Ease::InBack:
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack:
      return 1.0f - u * u * ((kBack + 1.0f) * u - kBack);
    case Ease::InOutBack: {
      float s = 2.0f * t;
      if (s < 1.0f) return 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
      // The second half is the first one turned about the middle, so s counts back from the end: t
      // = 0.75 gives s = 0.5.
      s = 2.0f * u;
      return 1.0f - 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
    }
    case Ease::InElastic:
      return -PortableExp2(10.0f * t - 10.0f) * PortableSin((10.0f * t - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
      return PortableExp2(-10.0f * t) * PortableSin((10.0f * t - 0.75f) * kElasticPeriod) + 1.0f;
    case Ease::InBounce:
      return 1.0f - OutBounce(u);
    case Ease::OutBounce:
      return OutBounce(t);
  }
  return t;
}

namespace {
// Must keep the order of the enum, whose value is the index in EaseName.
constexpr std::array<std::string_view, kAllEases.size()> kNames = {
    "Linear",    "InQuad",    "OutQuad",    "InOutQuad", "InCubic",   "OutCubic", "InOutCubic",
    "InSine",    "OutSine",   "InOutSine",  "InExpo",    "OutExpo",   "InBack",   "OutBack",
    "InOutBack", "InElastic", "OutElastic", "InBounce",  "OutBounce",
};
}  // namespace

std::string_view EaseName(Ease ease) {
  auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view{"Linear"};
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (Ease e : kAllEases)
    if (EaseName(e) == name) return e;
  return std::nullopt;
}

}  // namespace Engine
