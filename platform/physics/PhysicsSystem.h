#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/System.h"
#include "platform/core/Vector.h"

namespace Engine {

class Collider;
class Rigidbody;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

struct RaycastHit {
  Collider* collider = nullptr;
  Vector2 point;
  Vector2 normal;  // of the surface hit, pointing back at the ray
  float distance = 0.0f;
};

// Colliders, bodies, contacts and queries. Each physics step (World::Frame calls
// OnPhysicsStep every 0.02 s of game time) brings every collider to its transform, steps the
// Box2D world that holds the bodies with real dynamics, writes their poses back, then finds the
// touching pairs. A pair that begins to touch raises OnTriggerEnter (either side a trigger) or
// OnCollisionEnter (both solid) on every enabled component of both objects, after the step,
// while both are active. Two colliders of the same object never touch each other.
//
// Queries include triggers. Each one sees every collider where its transform is at that moment,
// so a query made after something moved in the same frame sees the move. Of colliders a ray
// enters at the same distance, the one registered first is reported.
class PhysicsSystem : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  Vector2 Gravity() const;
  void SetGravity(Vector2 gravity);  // default (0, -9.81)

  // Which layers (0..31) may touch; every pair may by default. Queries use their own mask.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  // The nearest collider the ray enters within `distance` (rays are cut at 10,000 units);
  // a ray starting inside a collider does not hit that one.
  std::optional<RaycastHit> Raycast(Vector2 origin, Vector2 direction,
                                    float distance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = kAllLayers);
  // Fills `out` (cleared first) with every collider overlapping the box, in registration
  // order; returns how many.
  size_t OverlapBox(Vector2 center, Vector2 size, float angle, uint32_t layerMask,
                    std::vector<Collider*>& out);
  // The top-most collider containing the point: the smallest world z, then the one enabled last.
  Collider* OverlapPoint(Vector2 point, uint32_t layerMask = kAllLayers);
  // Brings every collider to its transform now (every query does it by itself).
  void SyncTransforms();

  size_t ColliderCount() const;
  size_t TouchingPairCount() const;
  uint64_t StepCount() const;

  void OnPhysicsStep(float dt) override;

 private:
  friend class Collider;
  friend class Rigidbody;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void ColliderChanged(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void BodyMaterialChanged(Rigidbody& body);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
