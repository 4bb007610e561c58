#include "platform/shots/ShotKinds.h"

namespace Engine {

// A full ring; an angle step turns each ring against the last so that gaps do not line up.
void RingShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out) {
  CircleShot(def, moment.centreAngle + def.angleStep * static_cast<float>(moment.shotIndex), out);
}

}  // namespace Engine
