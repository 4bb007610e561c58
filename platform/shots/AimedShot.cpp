#include "platform/shots/ShotKinds.h"

namespace Engine {

// A fan centred on where the target is at the moment of the shot; without a target (or one
// standing on the muzzle) it falls back to the centre angle.
void AimedShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out) {
  float centre = moment.centreAngle;
  if (moment.target) {
    Vector2 towards = *moment.target - moment.origin;
    if (towards.SqrMagnitude() > 1e-8f) centre = ShotAngle(towards);
  }
  FanShot(def, centre, out);
}

}  // namespace Engine
