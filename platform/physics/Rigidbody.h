#pragma once
#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

class b2Body;

namespace Engine {

class PhysicsSystem;

enum class BodyType {
  Dynamic,   // moved by gravity, forces and contacts; writes its pose to the transform
  Kinematic  // moved by its velocity (or its transform); pushes dynamic bodies, never pushed
};
enum class ForceMode { Force, Impulse };

// Values of a body. Angles are degrees, angular velocity degrees per second.
struct RigidbodyDef {
  BodyType type = BodyType::Dynamic;
  float gravityScale = 1.0f;
  Vector2 velocity{};
  float angularVelocity = 0.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;  // tossed pickups need about 2 to ever come to rest
  float restitution = 0.0f;
  float friction = 0.4f;
  float density = 1.0f;  // mass follows from the area of the object's solid colliders
  float mass = 0.0f;     // > 0: replaces the mass computed from density
  bool fixedRotation = false;
};

// Real dynamics for an object (tossed coins and food). The solid colliders on the same object
// become its shapes; triggers on it only report contacts. The body is made at the next physics
// step after the component is enabled, from the transform's pose at that moment. Switching
// the object off keeps its velocity for when it comes back.
class Rigidbody : public Component {
 public:
  explicit Rigidbody(RigidbodyDef def = {});
  ~Rigidbody() override;

  BodyType Type() const { return def_.type; }
  Vector2 Velocity() const;
  void SetVelocity(Vector2 velocity);
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  float GravityScale() const { return def_.gravityScale; }
  void SetGravityScale(float scale);
  void SetDamping(float linear, float angular);
  // Friction and restitution of the body's shapes.
  void SetMaterial(float friction, float restitution);
  // Force: applied over the next physics step. Impulse: changes the velocity at once.
  void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
  void AddTorque(float torque, ForceMode mode = ForceMode::Force);
  // The body's mass; before its first step, the override from the definition (or 0).
  float Mass() const;
  void SetMass(float mass);
  bool IsSleeping() const;
  const RigidbodyDef& Def() const { return def_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;

  RigidbodyDef def_;
  PhysicsSystem* system_ = nullptr;
  b2Body* body_ = nullptr;
  Vector2 pendingForce_;
  Vector2 pendingImpulse_;
  float pendingTorque_ = 0.0f;
  float pendingAngularImpulse_ = 0.0f;
  Vector2 writtenPosition_;  // the pose last written to the transform, to notice teleports
  float writtenRotation_ = 0.0f;
  size_t bodySlot_ = 0;  // its place in the physics system's list while registered
  bool registered_ = false;
  bool warnedNoSystem_ = false;
};

}  // namespace Engine
