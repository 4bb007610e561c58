#include "platform/shots/ShotKinds.h"

namespace Engine {

// Arms evenly around the circle that turn a little further with every shot; fired at a short
// interval the bullets trace spiral arms.
void SpiralShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out) {
  CircleShot(def, moment.centreAngle + def.angleStep * static_cast<float>(moment.shotIndex), out);
}

}  // namespace Engine
