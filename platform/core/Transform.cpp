#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"

namespace Engine {

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return {};
  float id = 1.0f / det;
  Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Affine2 Transform::Local() const {
  float cs = 1.0f, sn = 0.0f;
  if (localRotation != 0.0f) localTurn_.Of(localRotation, cs, sn);
  return Affine2::Trs({localPosition.x, localPosition.y}, cs, sn, {localScale.x, localScale.y});
}

Affine2 Transform::LocalToWorld() const {
  Affine2 m = Local();
  for (GameObject* p = gameObject->Parent(); p; p = p->Parent()) m = p->transform.Local() * m;
  return m;
}

// The translation of LocalToWorld(), which this object's own turn and scale leave alone: each
// parent's map applied in turn to the local position, the same arithmetic as the product's.
Vector3 Transform::Position() const {
  Vector2 at{localPosition.x, localPosition.y};
  for (GameObject* p = gameObject->Parent(); p; p = p->Parent()) at = p->transform.Local().Apply(at);
  return {at.x, at.y, WorldZ()};
}

float Transform::WorldZ() const {
  float z = localPosition.z;
  for (GameObject* p = gameObject->Parent(); p; p = p->Parent()) z += p->transform.localPosition.z;
  return z;
}

void Transform::SetPosition(Vector3 world) {
  GameObject* p = gameObject->Parent();
  if (!p) {
    localPosition = world;
    return;
  }
  Vector2 local = p->transform.InverseTransformPoint({world.x, world.y});
  localPosition = {local.x, local.y, world.z - p->transform.WorldZ()};
}

Vector2 Transform::Turned(Vector2 v) const {
  float c, s;
  worldTurn_.Of(Rotation(), c, s);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float Transform::Rotation() const {
  float r = localRotation;
  for (GameObject* p = gameObject->Parent(); p; p = p->Parent()) r += p->transform.localRotation;
  return r;
}

void Transform::SetRotation(float worldDegrees) {
  GameObject* p = gameObject->Parent();
  localRotation = p ? worldDegrees - p->transform.Rotation() : worldDegrees;
}

Vector2 Transform::LossyScale() const {
  Vector2 s{localScale.x, localScale.y};
  for (GameObject* p = gameObject->Parent(); p; p = p->Parent()) {
    s.x *= p->transform.localScale.x;
    s.y *= p->transform.localScale.y;
  }
  return s;
}

}  // namespace Engine
