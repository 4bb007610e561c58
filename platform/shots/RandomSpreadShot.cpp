#include "platform/shots/ShotKinds.h"

namespace Engine {

// Bullets at angles drawn within the spread around the centre and speeds drawn within the
// speed range, from the world's seeded generator so that a seed replays the same volley.
void RandomSpreadShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out) {
  bool ranged = def.speedRange.max > 0.0f;
  float half = def.spread * 0.5f;
  for (int i = 0; i < def.count; ++i) {
    float angle = moment.centreAngle + moment.rng->Range(-half, half);
    float speed = ranged ? moment.rng->Range(def.speedRange.min, def.speedRange.max) : def.speed;
    out.push_back({angle, speed});
  }
}

}  // namespace Engine
