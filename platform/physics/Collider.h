#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace Engine {

class PhysicsSystem;

enum class ColliderShape { Box, Circle, Polygon };

// What a collider is made of, in the object's local units; the object's lossy scale applies
// on top (a circle takes the larger of the two scale factors). Members the chosen shape does
// not use are ignored.
struct ColliderDef {
  ColliderShape shape = ColliderShape::Box;
  Vector2 size{1.0f, 1.0f};       // Box: full width and height
  float angle = 0.0f;             // Box: degrees, counter-clockwise
  float radius = 0.5f;            // Circle
  Vector2 offset{};               // Box, Circle: centre relative to the object
  std::vector<Vector2> points{};  // Polygon: 3 to 8 points of a convex outline
  bool isTrigger = false;         // reports contacts, never pushes anything
};

// A shape on an object. It follows the object's transform every physics step and takes part
// in contacts and queries while it is active and enabled; no Rigidbody is needed for that.
// Needs a PhysicsSystem in the world (world.AddSystem<PhysicsSystem>()).
class Collider : public Component {
 public:
  explicit Collider(ColliderDef def = {});
  ~Collider() override;

  const ColliderDef& Def() const { return def_; }
  // Replaces the shape; contacts already touching stay touching.
  void SetDef(ColliderDef def);
  bool IsTrigger() const { return def_.isTrigger; }
  void SetTrigger(bool isTrigger);
  // Whether the physics system currently knows this collider (active, enabled, system present).
  bool IsRegistered() const { return slot_ >= 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;

  ColliderDef def_;
  PhysicsSystem* system_ = nullptr;
  int slot_ = -1;
  bool warnedNoSystem_ = false;
};

}  // namespace Engine
