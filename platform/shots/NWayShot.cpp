#include "platform/shots/ShotKinds.h"

namespace Engine {

// A fan around the centre angle, which the shooter may turn between shots.
void NWayShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out) {
  FanShot(def, moment.centreAngle, out);
}

}  // namespace Engine
