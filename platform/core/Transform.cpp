/*
 * World position, turn and scale are worked out by walking from the object up through its parents,
 * and the setters undo that walk to find local values. The caches are keyed by the exact bits of
 * their input, so a changed local value needs no invalidation. Turn and scale are combined apart
 * from the matrices, by plain sums and products.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"

namespace Engine {

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A map flattened by a zero scale gets the identity, so callers receive their world point back
  // unchanged.
  if (std::fabs(det) < 1e-12f) return {};
  float id = 1.0f / det;
  Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
  // Needs the linear part first: for scale 2 and tx 6, r.a is 0.5 and r.tx is -3, taking 10 back
  // to 2.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Affine2 Transform::LocalToWorld() const {
  Affine2 m = Local();
  for (GameObject* p = gameObject->Parent(); p; p = p->Parent()) m = p->transform.Local() * m;
  return m;
}

// The translation of LocalToWorld(), which this object's own turn and scale leave alone: each
// parent's map applied in turn to the local position, the same arithmetic as the product's.
const Affine2& Transform::InverseOf(const Affine2& toWorld) const {
  // The returned reference is overwritten when this object is next asked about a different map.
  if (!toWorld.SameBits(invertedOf_)) {
    invertedOf_ = toWorld;
    inverse_ = toWorld.Inverse();
  }
  return inverse_;
}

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
  // Not wrapped: 30 under a parent at 90 stores -60.
  localRotation = p ? worldDegrees - p->transform.Rotation() : worldDegrees;
}

Vector2 Transform::LossyScale() const {
  Vector2 s{localScale.x, localScale.y};
  for (GameObject* p = gameObject->Parent(); p; p = p->Parent()) {
    // Ignores turns between levels: a child turned 90 under scale (2, 1) still reports (2, 1),
    // though its own y axis is stretched.
    s.x *= p->transform.localScale.x;
    s.y *= p->transform.localScale.y;
  }
  return s;
}

void Transform::MoveAlongUp(float distance, Vector3& moved) {
  // The parents' local maps, nearest first; a deeper tree takes the plain calls.
  constexpr int kMostParents = 8;
  Affine2 maps[kMostParents];
  float z[kMostParents];
  int n = 0;
  float rotation = localRotation;
  for (GameObject* p = gameObject->Parent(); p; p = p->Parent()) {
    // Nothing has been written yet, so a ninth parent can still switch to the plain calls.
    if (n == kMostParents) {
      SetPosition(Position() + Vector3(Up() * distance));
      moved = Position();
      return;
    }
    maps[n] = p->transform.Local();
    z[n++] = p->transform.localPosition.z;
    rotation += p->transform.localRotation;
  }
  // Each in the order of Position, WorldZ, Rotation and LocalToWorld.
  auto position = [&](Vector3 local) {
    Vector2 at{local.x, local.y};
    float atZ = local.z;
    for (int i = 0; i < n; ++i) {
      at = maps[i].Apply(at);
      atZ += z[i];
    }
    return Vector3{at.x, at.y, atZ};
  };
  float c, s;
  worldTurn_.Of(rotation, c, s);
  // The zero terms keep Turned's exact bits: with s = 0 and c = 1, x is 0, where -s would give -0.
  const Vector2 up{0 * c - 1 * s, 0 * s + 1 * c};
  const Vector3 world = position(localPosition) + Vector3(up * distance);
  if (n == 0) {
    localPosition = world;
    moved = position(localPosition);
    return;
  }
  Affine2 parentToWorld = maps[0];
  float parentZ = z[0];
  for (int i = 1; i < n; ++i) {
    parentToWorld = maps[i] * parentToWorld;
    parentZ += z[i];
  }
  // Uses the parent's cache, so siblings moving in one frame share one inversion.
  const Vector2 local = gameObject->Parent()->transform.InverseOf(parentToWorld).Apply({world.x, world.y});
  localPosition = {local.x, local.y, world.z - parentZ};
  // Recomputed from the stored local value, since the trip through the inverse can round
  // differently from world.
  moved = position(localPosition);
}

}  // namespace Engine
