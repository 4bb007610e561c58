/*
 * Keeps the settings in def_ and passes changes on to the Box2D body while one exists, so setters
 * and forces also work before the body is made. PhysicsSystem, a friend class, manages body_,
 * system_ and registered_, which nothing here assigns. OnEnable registers the component; OnDisable
 * and the destructor unregister it.
 */
#include "platform/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace Engine {

Rigidbody::Rigidbody(RigidbodyDef def) : def_(def) {}

Rigidbody::~Rigidbody() {
  // OnDisable may already have unregistered the body, so the flag is checked first.
  if (system_ && registered_) system_->Unregister(*this);
}

Vector2 Rigidbody::Velocity() const {
  if (!body_) return def_.velocity;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody::SetVelocity(Vector2 velocity) {
  def_.velocity = velocity;
  if (body_) body_->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody::AngularVelocity() const {
  // Box2D turns in radians per second, while def_ and callers use degrees.
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : def_.angularVelocity;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  def_.angularVelocity = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody::SetGravityScale(float scale) {
  def_.gravityScale = scale;
  if (body_) {
    body_->SetGravityScale(scale);
    // Box2D skips sleeping bodies and a new gravity scale does not wake one, so without this a
    // resting body would stay put.
    body_->SetAwake(true);
  }
}

void Rigidbody::SetDamping(float linear, float angular) {
  def_.linearDamping = linear;
  def_.angularDamping = angular;
  if (body_) {
    body_->SetLinearDamping(linear);
    body_->SetAngularDamping(angular);
  }
}

void Rigidbody::SetMaterial(float friction, float restitution) {
  def_.friction = friction;
  def_.restitution = restitution;
  if (body_)
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
      f->SetFriction(friction);
      f->SetRestitution(restitution);
    }
}

void Rigidbody::AddForce(Vector2 force, ForceMode mode) {
  // Forces on a kinematic body are dropped, not kept for later.
  if (def_.type != BodyType::Dynamic) return;
  // Calls made before the body exists add up: two impulses of (1, 0) leave (2, 0) pending. Forces
  // and impulses are summed apart because only a force is scaled by the step time.
  if (!body_) {
    (mode == ForceMode::Force ? pendingForce_ : pendingImpulse_) += force;
    return;
  }
  if (mode == ForceMode::Force)
    body_->ApplyForceToCenter({force.x, force.y}, true);
  else
    body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
}

void Rigidbody::AddTorque(float torque, ForceMode mode) {
  if (def_.type != BodyType::Dynamic) return;
  if (!body_) {
    (mode == ForceMode::Force ? pendingTorque_ : pendingAngularImpulse_) += torque;
    return;
  }
  if (mode == ForceMode::Force)
    body_->ApplyTorque(torque, true);
  else
    body_->ApplyAngularImpulse(torque, true);
}

float Rigidbody::Mass() const { return body_ ? body_->GetMass() : def_.mass; }

void Rigidbody::SetMass(float mass) {
  // Zero is accepted and means that density decides the mass.
  if (mass < 0.0f) {
    Log::Error("rigidbody on '" + gameObject->name + "': mass must not be negative");
    return;
  }
  def_.mass = mass;
  if (system_ && registered_) system_->BodyMaterialChanged(*this);
}

bool Rigidbody::IsSleeping() const { return body_ && !body_->IsAwake(); }

void Rigidbody::OnEnable() {
  PhysicsSystem* system = GetWorld().GetSystem<PhysicsSystem>();
  if (!system) {
    // OnEnable can run many times, so the warning is given once per component.
    if (!warnedNoSystem_)
      Log::Warning("rigidbody on '" + gameObject->name + "' ignored: the world has no PhysicsSystem");
    warnedNoSystem_ = true;
    return;
  }
  system->Register(*this);
}

void Rigidbody::OnDisable() {
  if (system_ && registered_) system_->Unregister(*this);
}

}  // namespace Engine
