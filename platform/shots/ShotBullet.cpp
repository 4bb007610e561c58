/*
 * Flies one bullet by its own copy of the launch values. Launch replaces that copy whole; Update
 * then changes speed and angle in it before moving the bullet, so each move already uses the new
 * ones.
 */
#include "platform/shots/ShotBullet.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/shots/BulletPool.h"
#include "platform/shots/ShotKinds.h"

namespace Engine {

void ShotBullet::Launch(const BulletFlight& flight) {
  flight_ = flight;
  transform->SetRotation(flight_.angle);
}

Vector2 ShotBullet::Direction() const { return ShotDirection(flight_.angle); }

void ShotBullet::Update() {
  float dt = GetWorld().DeltaTime();
  if (dt <= 0.0f) return;
  if (flight_.acceleration != 0.0f) {
    // The cap is applied last: speed 3 with acceleration 4 over 0.5 s gives 5, or 4 when maxSpeed
    // is 4. Without acceleration neither limit is applied.
    float speed = std::max(flight_.speed + flight_.acceleration * dt, flight_.minSpeed);
    flight_.speed = flight_.maxSpeed > 0.0f ? std::min(speed, flight_.maxSpeed) : speed;
  }
  if (flight_.angularVelocity != 0.0f) {
    flight_.angle += flight_.angularVelocity * dt;
    transform->SetRotation(flight_.angle);
  }
  Vector3 position = transform->Position() + Vector3(Direction() * (flight_.speed * dt));
  transform->SetPosition(position);
  if (Vector2(position).SqrMagnitude() > kRetireRadius * kRetireRadius) BulletPool::Return(*gameObject);
}

}  // namespace Engine
