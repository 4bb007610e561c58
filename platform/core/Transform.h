#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Vector.h"

namespace Engine {

class GameObject;

// By memcpy, not std::bit_cast: the web build's standard library lacks it.
inline uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// A 2D affine map (rotation, scale, translation) from local to parent or world space.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty

  static Affine2 Trs(Vector2 t, float degrees, Vector2 s) {
    // Most objects are not turned: the same values as the trigonometry gives, without it.
    // The portable functions give the same bits in every build, so replays cross builds.
    float cs = 1.0f, sn = 0.0f;
    if (degrees != 0.0f) {
      float r = degrees * kDegToRad;
      cs = PortableCos(r);
      sn = PortableSin(r);
    }
    return Trs(t, cs, sn, s);
  }
  static Affine2 Trs(Vector2 t, float cs, float sn, Vector2 s) {
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 Inverse() const;
  // The same six values to the bit. Compared a value at a time: a map just built lies on the
  // stack as six narrow writes, which a wide read (memcmp's) waits behind.
  bool SameBits(const Affine2& o) const {
    return ((FloatBits(a) ^ FloatBits(o.a)) | (FloatBits(b) ^ FloatBits(o.b)) |
            (FloatBits(c) ^ FloatBits(o.c)) | (FloatBits(d) ^ FloatBits(o.d)) |
            (FloatBits(tx) ^ FloatBits(o.tx)) | (FloatBits(ty) ^ FloatBits(o.ty))) == 0;
  }
};

// The cosine and sine of the last angle asked for: most objects keep their angle from frame to
// frame, and the portable sine is dear. Keyed by the angle's bits, so -0 and 0 stay apart.
class TurnCache {
 public:
  // Of `degrees`, as Rotate and Affine2::Trs compute them.
  void Of(float degrees, float& cs, float& sn) const {
    uint32_t bits;
    std::memcpy(&bits, &degrees, sizeof bits);
    if (bits != bits_ || !valid_) {
      const float r = degrees * kDegToRad;
      cos_ = PortableCos(r);
      sin_ = PortableSin(r);
      bits_ = bits;
      valid_ = true;
    }
    cs = cos_;
    sn = sin_;
  }

 private:
  mutable uint32_t bits_ = 0;
  mutable bool valid_ = false;
  mutable float cos_ = 1.0f, sin_ = 0.0f;
};

// Position, rotation about the screen axis (degrees, counter-clockwise) and scale of an
// object relative to its parent. World values are derived through the parents on demand.
class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject(&owner) {}

  Vector3 localPosition;
  float localRotation = 0.0f;
  Vector3 localScale = Vector3::One();

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  float Rotation() const;
  void SetRotation(float worldDegrees);
  Vector2 LossyScale() const;

  Affine2 LocalToWorld() const;
  // The map from this object's space to its parent's, Affine2::Trs of the local values. Inline:
  // every walk up the parents takes it at each step.
  Affine2 Local() const {
    float cs = 1.0f, sn = 0.0f;
    if (localRotation != 0.0f) localTurn_.Of(localRotation, cs, sn);
    return Affine2::Trs({localPosition.x, localPosition.y}, cs, sn, {localScale.x, localScale.y});
  }
  Vector2 TransformPoint(Vector2 local) const { return LocalToWorld().Apply(local); }
  Vector2 InverseTransformPoint(Vector2 world) const { return InverseOf(LocalToWorld()).Apply(world); }
  Vector2 Up() const { return Turned({0, 1}); }
  Vector2 Right() const { return Turned({1, 0}); }
  // SetPosition(Position() + Up() * distance), then Position(): the same values from one walk
  // up the parents instead of five (a shot moves so every frame).
  Vector3 MoveAlongUp(float distance) {
    Vector3 world;
    MoveAlongUp(distance, world);
    return world;
  }

  GameObject* gameObject;

 private:
  // Written through a reference: this compiler returns a Vector3 by writing it to the stack as
  // narrow values and reading it back wide, which waits for the writes (once a shot a frame).
  void MoveAlongUp(float distance, Vector3& world);
  // Rotate(v, Rotation()).
  Vector2 Turned(Vector2 v) const;
  float WorldZ() const;
  // toWorld.Inverse() for this object's LocalToWorld(), kept for the last map asked: the
  // children of one parent all ask for the same.
  const Affine2& InverseOf(const Affine2& toWorld) const;

  TurnCache localTurn_;
  TurnCache worldTurn_;
  // At first the zero map, whose inverse Affine2::Inverse gives as the identity.
  mutable Affine2 invertedOf_{0, 0, 0, 0, 0, 0};
  mutable Affine2 inverse_;
};

}  // namespace Engine
