/*
 * Turns one shot of a pattern into launches, each an angle and a speed appended to the caller's
 * list. PlanShot picks the function by kind; SpiralShot, for one, passes its turned start angle on
 * to CircleShot. Launches already in the list are kept.
 */
#include "platform/shots/ShotKinds.h"

#include <cmath>

#include "platform/core/PortableMath.h"

namespace Engine {

Vector2 ShotDirection(float angle) { return Rotate({0.0f, -1.0f}, angle); }

// Inverse of ShotDirection: x over -y, so (0, -1) gives 0 and (1, 0) gives 90.
float ShotAngle(Vector2 direction) { return PortableAtan2(direction.x, -direction.y) * kRadToDeg; }

void FanShot(const ShotDef& def, float centre, std::vector<BulletLaunch>& out) {
  if (def.count == 1) {
    out.push_back({centre, def.speed});
    return;
  }
  // Both edges get a bullet, hence count - 1: 3 bullets over 60 degrees around 0 leave at -30, 0
  // and 30. A single bullet would divide by zero, so it returned above.
  float step = def.spread / static_cast<float>(def.count - 1);
  float first = centre - def.spread * 0.5f;
  for (int i = 0; i < def.count; ++i) out.push_back({first + step * static_cast<float>(i), def.speed});
}

void CircleShot(const ShotDef& def, float first, std::vector<BulletLaunch>& out) {
  // Divides by the full count since 360 would repeat 0: 4 bullets leave 90 degrees apart.
  float step = 360.0f / static_cast<float>(def.count);
  for (int i = 0; i < def.count; ++i) out.push_back({first + step * static_cast<float>(i), def.speed});
}

void PlanShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out) {
  switch (def.kind) {
    case ShotKind::NWay:
      NWayShot(def, moment, out);
      break;
    case ShotKind::Aimed:
      AimedShot(def, moment, out);
      break;
    case ShotKind::Spiral:
      SpiralShot(def, moment, out);
      break;
    case ShotKind::Ring:
      RingShot(def, moment, out);
      break;
    case ShotKind::RandomSpread:
      RandomSpreadShot(def, moment, out);
      break;
    case ShotKind::Wait:
    case ShotKind::Sequence:
      break;
  }
}

}  // namespace Engine
