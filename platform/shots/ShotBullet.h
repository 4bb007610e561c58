#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace Engine {

// How a launched bullet flies (angles in the shot-pattern convention of ShotDef.h).
struct BulletFlight {
  float angle = 0.0f;
  float speed = 3.0f;
  float acceleration = 0.0f;  // units per second per second
  float minSpeed = 0.0f;
  float maxSpeed = 0.0f;         // 0: no cap
  float angularVelocity = 0.0f;  // degrees per second, counter-clockwise positive
};

// Moves a pooled bullet on game time and turns it so that its down axis points along its
// flight. Once it is farther than RetireRadius from the world origin it goes back to its pool
// (switched off, first sibling), so long fights never pile up bullets. BulletPool adds it to
// every bullet it makes.
class ShotBullet : public Component {
 public:
  static constexpr float kRetireRadius = 10.0f;

  void Launch(const BulletFlight& flight);
  const BulletFlight& Flight() const { return flight_; }
  Vector2 Direction() const;

 protected:
  void Update() override;

 private:
  BulletFlight flight_;
};

}  // namespace Engine
