#pragma once
// Private to the shots module: each pattern kind turns one shot into bullet launches.
#include <optional>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Vector.h"
#include "platform/shots/ShotDef.h"

namespace Engine {

struct BulletLaunch {
  float angle = 0.0f;  // shot-pattern convention: 0 = down, counter-clockwise positive
  float speed = 0.0f;
};

// What a shot knows about the moment it is fired.
struct ShotMoment {
  Vector2 origin;
  float centreAngle = 0.0f;
  std::optional<Vector2> target;  // Aimed: where the target is now
  int shotIndex = 0;              // shots already fired by this step in this round
  Random* rng = nullptr;
};

// The direction of a pattern angle, and the angle of a direction.
Vector2 ShotDirection(float angle);
float ShotAngle(Vector2 direction);

// `count` bullets over `spread` degrees centred on `centre`, evenly spaced.
void FanShot(const ShotDef& def, float centre, std::vector<BulletLaunch>& out);
// `count` bullets evenly around the circle, the first at `first`.
void CircleShot(const ShotDef& def, float first, std::vector<BulletLaunch>& out);

void NWayShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out);
void AimedShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out);
void SpiralShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out);
void RingShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out);
void RandomSpreadShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out);

// The launches of one shot of a firing kind (nothing for Wait and Sequence).
void PlanShot(const ShotDef& def, const ShotMoment& moment, std::vector<BulletLaunch>& out);

}  // namespace Engine
