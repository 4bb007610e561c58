#include "platform/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

namespace {

constexpr size_t kSlotRoom = 1024;

constexpr float kMaxRayDistance = 10000.0f;
constexpr float kStaticFriction = 0.4f;
constexpr float kMinExtent = 1e-4f;  // shapes smaller than this (scaled to nothing) touch nothing
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// The contact sweep runs along y: the screen is portrait, so colliders spread most that way
// (measured: a third cheaper than along x over a screen of shots and enemies).
constexpr int kSweepAxis = 1;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }

uint64_t PairKey(int a, int b) {
  auto lo = static_cast<uint32_t>(std::min(a, b));
  auto hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}
int PairFirst(uint64_t key) { return static_cast<int>(key >> 32); }
int PairSecond(uint64_t key) { return static_cast<int>(key & 0xFFFFFFFFu); }

std::string Owner(const Collider& c) { return "collider on '" + c.gameObject->name + "'"; }

// Twice the signed area of a polygon.
float DoubleArea(const b2Vec2* p, int n) {
  float a = 0.0f;
  for (int i = 0; i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
  return a;
}

// A polygon Box2D can take: Set() asserts on outlines that weld down to fewer than 3 points.
bool UsablePolygon(const b2Vec2* p, int n) {
  if (n < 3 || n > b2_maxPolygonVertices) return false;
  const float weld = 4.0f * b2_linearSlop * b2_linearSlop;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (b2DistanceSquared(p[i], p[j]) < weld) return false;
  return std::fabs(DoubleArea(p, n)) > 1e-6f;
}

// One registered collider. Shapes are kept in the object's frame with scale and offset baked
// in, so a step only updates the transform `xf` unless the scale changes.
// The fields every sync reads come first, the large polygon last.
struct Entry {
  Collider* collider = nullptr;  // nullptr: a free slot
  GameObject* object = nullptr;
  b2Transform xf{b2Vec2_zero, b2Rot(0.0f)};
  float degrees = 0.0f;  // the world rotation xf.q was made from, to skip the trigonometry
  float z = 0.0f;
  Vector2 bakedScale{0.0f, 0.0f};
  int layer = 0;
  bool isCircle = false;
  bool empty = true;  // no usable shape: takes part in nothing
  bool shapeDirty = true;
  bool defChanged = true;  // report a malformed definition once, not on every rebuild
  bool attachDirty = true;
  bool trigger = false;
  b2Body* staticBody = nullptr;  // for a solid collider without a Rigidbody
  b2CircleShape circle;
  Rigidbody* body = nullptr;  // a registered Rigidbody on the same object
  uint64_t order = 0;
  uint64_t sweptStep = 0;        // the step that last put this entry into the sweep
  b2Fixture* fixture = nullptr;  // on staticBody or on body->body_
  b2PolygonShape polygon;

  // Back to a free slot; the shapes are rebuilt on registration, so they are left as they are.
  void Reset() {
    collider = nullptr;
    object = nullptr;
    body = nullptr;
    order = 0;
    isCircle = false;
    empty = shapeDirty = defChanged = attachDirty = true;
    trigger = false;
    bakedScale = {0.0f, 0.0f};
    xf.SetIdentity();
    degrees = 0.0f;
    sweptStep = 0;
    staticBody = nullptr;
    fixture = nullptr;
  }

  const b2Shape* Shape() const {
    return isCircle ? static_cast<const b2Shape*>(&circle) : static_cast<const b2Shape*>(&polygon);
  }
};

// An entry's box in the sweep: its extent along the sweep axis and across it.
struct SweepBox {
  float lo, hi;
  float crossLo, crossHi;
  int slot;
  // Its layer's bit and the layers it meets: most near pairs are told apart without the entries.
  uint32_t layerBit, meets;
};

// A pair that began to touch. The slots and registration stamps tell whether both colliders
// are still the ones registered when the event is delivered (callbacks switch objects off).
struct ContactEvent {
  Collider* a;
  Collider* b;
  int slotA, slotB;
  uint64_t orderA, orderB;
  bool trigger;
};

struct WorldPose {
  Vector3 position;
  float degrees;
  Vector2 scale;
};

// What a pose is made from on the object itself: a transform's local values.
struct LocalPose {
  Vector3 position;
  float rotation = 0.0f;
  Vector3 scale;
};

// The world pose of a parent, which many children share (pools are children of one container).
struct ParentFrame {
  Affine2 m;
  float z = 0.0f;
  float degrees = 0.0f;
  Vector2 scale;
};

// A parent's frame as a look found it, and a stamp that names that frame: never 0 (no parent),
// never given to another frame. A child whose own values and parent stamp are what they were
// has the pose it had.
struct ParentPose {
  ParentFrame frame;
  uint64_t stamp = 0;
};

// The frames of the last few parents met in one pass over the colliders, by value: pools of
// several parents lie interleaved by slot, and nothing moves during the pass.
struct ParentRun {
  static constexpr size_t kKept = 4;
  const GameObject* parents[kKept] = {};
  ParentPose poses[kKept];
  size_t next = 0;
};

// Bit for bit: values that compare equal may still differ (0 and -0), and NaN equals nothing.
bool SameBits(const ParentFrame& a, const ParentFrame& b) {
  return a.m.SameBits(b.m) &&
         ((FloatBits(a.z) ^ FloatBits(b.z)) | (FloatBits(a.degrees) ^ FloatBits(b.degrees)) |
          (FloatBits(a.scale.x) ^ FloatBits(b.scale.x)) | (FloatBits(a.scale.y) ^ FloatBits(b.scale.y))) == 0;
}

// Beside the entries, by slot and packed: what a look compares to tell whether the collider
// needs a new pose, so that one that did not move costs a few reads of its object.
struct Watch {
  const GameObject* object = nullptr;  // nullptr: a free slot
  LocalPose local;
  int layer = 0;  // the object's, as it was set
  uint64_t parentStamp = 0;
};

}  // namespace

struct PhysicsSystem::Impl {
  // Keeps Box2D's bodies apart where the layer matrix says so. It only reads.
  struct LayerFilter : b2ContactFilter {
    Impl* impl;
    explicit LayerFilter(Impl* owner) : impl(owner) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      const Entry& ea = impl->entries[a->GetUserData().pointer];
      const Entry& eb = impl->entries[b->GetUserData().pointer];
      return (impl->layerMasks[ea.layer] & LayerBit(eb.layer)) != 0;
    }
  };

  b2World b2world{b2Vec2(0.0f, -9.81f)};
  LayerFilter filter{this};
  std::vector<Entry> entries;
  std::vector<Watch> watches;
  // Beside the entries, by slot, for the queries' scans: each collider's box, and its layer bit
  // (0 for a free slot or an empty shape).
  std::vector<b2AABB> boxes;
  std::vector<uint32_t> queryBits;
  std::vector<uint32_t> touchCount;  // how many pairs of `touching` hold the slot
  std::vector<int> freeSlots;
  std::vector<Rigidbody*> bodies;
  std::vector<uint64_t> touching;  // sorted pair keys of the previous step
  std::vector<uint64_t> current;
  std::vector<ContactEvent> events;
  std::vector<int> candidates;  // room for every slot; a query's scan puts its hits at the front
  std::vector<SweepBox> sweep;  // kept sorted by lo from step to step
  uint32_t layerMasks[32];
  // Parent frames of recent looks, by a hash of the parent: a parent that shares its place with
  // another in turn only costs their children new poses.
  static constexpr size_t kParentPoses = 64;
  ParentPose parentPoses[kParentPoses];
  uint64_t nextStamp = 1;
  uint64_t nextOrder = 1;
  uint64_t steps = 0;
  bool attachDirty = false;
  bool bodyHoles = false;  // `bodies` holds null where a body left
  size_t liveCount = 0;

  Impl() {
    std::fill(std::begin(layerMasks), std::end(layerMasks), kAllLayers);
    b2world.SetContactFilter(&filter);
    // Room for the slots of every collider a level has switched on at once.
    entries.reserve(kSlotRoom);
    watches.reserve(kSlotRoom);
    boxes.reserve(kSlotRoom);
    queryBits.reserve(kSlotRoom);
    touchCount.reserve(kSlotRoom);
    freeSlots.reserve(kSlotRoom);
    // A step may start as many contacts as pairs stay touching (a blast among bullets).
    touching.reserve(256);
    current.reserve(256);
    events.reserve(256);
    candidates.reserve(kSlotRoom);
    sweep.reserve(256);
  }

  void BuildShape(Entry& e, Vector2 scale);
  const ParentPose& PoseOfParent(const GameObject& parent);
  void Pose(size_t slot, const WorldPose& pose, int layer);
  void Follow(size_t slot, const ParentPose* parent);
  void SyncEntry(size_t slot, ParentRun& run);
  void PoseNow(size_t slot);
  void SyncAll();
  void DetachFixture(Entry& e);
  void Attach(Entry& e);
  void ReconcileAttachments();
  void CreateBody(Rigidbody& rb);
  void DestroyBody(Rigidbody& rb);
  void ApplyMass(Rigidbody& rb);
  void PushBodiesIntoBox2D();
  void WriteBodiesBack();
  void Sweep();
  void FindPairs();
  void Deliver();
  bool Overlap(const Entry& a, const Entry& b) const;
  std::span<int> QueryAabb(const b2AABB& box, uint32_t layerMask);
  // The registered Rigidbody on the object, and the entries of its registered colliders: found
  // through the object's few components, so registering stays constant-time however many
  // colliders and bodies there are.
  Rigidbody* BodyOf(const GameObject& object) const;
  template <class Fn>
  void ForEachColliderOf(const GameObject& object, Fn fn);
  void CloseBodyHoles();
};

Rigidbody* PhysicsSystem::Impl::BodyOf(const GameObject& object) const {
  for (const auto& c : object.Components())
    if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->registered_) return rb;
  return nullptr;
}

template <class Fn>
void PhysicsSystem::Impl::ForEachColliderOf(const GameObject& object, Fn fn) {
  for (const auto& c : object.Components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->slot_ >= 0)
      fn(entries[static_cast<size_t>(collider->slot_)]);
}

void PhysicsSystem::Impl::CloseBodyHoles() {
  if (!bodyHoles) return;
  bodyHoles = false;
  size_t kept = 0;
  for (Rigidbody* rb : bodies) {
    if (!rb) continue;
    rb->bodySlot_ = kept;
    bodies[kept++] = rb;
  }
  bodies.resize(kept);
}

// --- Shapes and poses ---------------------------------------------------------------

void PhysicsSystem::Impl::BuildShape(Entry& e, Vector2 scale) {
  const ColliderDef& def = e.collider->Def();
  const bool report = e.defChanged;
  e.defChanged = false;
  e.shapeDirty = false;
  e.bakedScale = scale;
  e.empty = true;
  e.isCircle = def.shape == ColliderShape::Circle;
  Vector2 s{std::fabs(scale.x), std::fabs(scale.y)};
  b2Vec2 center{def.offset.x * scale.x, def.offset.y * scale.y};

  switch (def.shape) {
    case ColliderShape::Circle: {
      if (!(def.radius >= 0.0f)) {
        if (report) Log::Error(Owner(*e.collider) + ": radius must not be negative");
        return;
      }
      float r = def.radius * std::max(s.x, s.y);
      e.circle.m_p = center;
      e.circle.m_radius = r;
      e.empty = r < kMinExtent;
      return;
    }
    case ColliderShape::Box: {
      if (!(def.size.x >= 0.0f && def.size.y >= 0.0f)) {
        if (report) Log::Error(Owner(*e.collider) + ": size must not be negative");
        return;
      }
      float hx = 0.5f * def.size.x, hy = 0.5f * def.size.y;
      if (hx * s.x < kMinExtent || hy * s.y < kMinExtent) return;
      if (def.angle == 0.0f || s.x == s.y) {
        e.polygon.SetAsBox(hx * s.x, hy * s.y, center, def.angle * kDegToRad);
      } else {
        // A rotated box under uneven scale is a parallelogram.
        b2Vec2 p[4];
        const Vector2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        for (int i = 0; i < 4; ++i) {
          Vector2 r = Rotate(corners[i], def.angle);
          p[i] = b2Vec2(r.x * scale.x, r.y * scale.y) + center;
        }
        if (!UsablePolygon(p, 4)) return;
        e.polygon.Set(p, 4);
      }
      break;
    }
    case ColliderShape::Polygon: {
      int n = static_cast<int>(def.points.size());
      if (n < 3 || n > b2_maxPolygonVertices) {
        if (report)
          Log::Error(Owner(*e.collider) + ": points must hold 3 to " + std::to_string(b2_maxPolygonVertices) +
                     " points, got " + std::to_string(n));
        return;
      }
      b2Vec2 p[b2_maxPolygonVertices];
      for (int i = 0; i < n; ++i) p[i] = {def.points[i].x * scale.x, def.points[i].y * scale.y};
      if (!UsablePolygon(p, n)) {
        if (report && scale.x != 0.0f && scale.y != 0.0f)
          Log::Error(Owner(*e.collider) + ": points enclose no area or repeat a point");
        return;
      }
      e.polygon.Set(p, n);
      break;
    }
  }
  // Polygons keep Box2D's skin, so that a body resting on a floor (Box2D holds it about one
  // skin away) still counts as touching it.
  e.empty = false;
}

// Read field by field: a copy of the values on the stack, compared as a whole, would wait on
// its own stores.
static bool SameLocal(const Transform& t, const LocalPose& was) {
  const uint32_t differ = (FloatBits(t.localPosition.x) ^ FloatBits(was.position.x)) |
                          (FloatBits(t.localPosition.y) ^ FloatBits(was.position.y)) |
                          (FloatBits(t.localPosition.z) ^ FloatBits(was.position.z)) |
                          (FloatBits(t.localRotation) ^ FloatBits(was.rotation)) |
                          (FloatBits(t.localScale.x) ^ FloatBits(was.scale.x)) |
                          (FloatBits(t.localScale.y) ^ FloatBits(was.scale.y)) |
                          (FloatBits(t.localScale.z) ^ FloatBits(was.scale.z));
  return differ == 0;
}

// The world pose of an object from its local values and its parent's frame, with the
// arithmetic of Transform::Position, Rotation and LossyScale (exactly their values for a child
// of a root), so colliders sit where the game sees them.
static WorldPose PoseOf(const Transform& t, const ParentFrame* parent) {
  if (!parent) return {t.localPosition, t.localRotation, {t.localScale.x, t.localScale.y}};
  // The translation of parent->m * t.Local(), which the child's turn and scale leave alone.
  const Vector2 at = parent->m.Apply({t.localPosition.x, t.localPosition.y});
  return {{at.x, at.y, t.localPosition.z + parent->z},
          t.localRotation + parent->degrees,
          {t.localScale.x * parent->scale.x, t.localScale.y * parent->scale.y}};
}

const ParentPose& PhysicsSystem::Impl::PoseOfParent(const GameObject& parent) {
  const Transform& pt = parent.transform;
  ParentFrame now{pt.Local(), pt.localPosition.z, pt.localRotation, {pt.localScale.x, pt.localScale.y}};
  for (const GameObject* p = parent.Parent(); p; p = p->Parent()) {
    const Transform& up = p->transform;
    now.m = up.Local() * now.m;
    now.z += up.localPosition.z;
    now.degrees += up.localRotation;
    now.scale.x *= up.localScale.x;
    now.scale.y *= up.localScale.y;
  }
  ParentPose& kept = parentPoses[(reinterpret_cast<uintptr_t>(&parent) / alignof(GameObject)) % kParentPoses];
  if (kept.stamp == 0 || !SameBits(kept.frame, now)) kept = {now, nextStamp++};
  return kept;
}

// Gives the entry in `slot` a new pose and layer, rebuilding its shape for a new scale.
void PhysicsSystem::Impl::Pose(size_t slot, const WorldPose& pose, int layer) {
  Entry& e = entries[slot];
  const Vector3 p = pose.position;
  const Vector2 scale = pose.scale;
  e.layer = layer;
  if (e.shapeDirty || scale.x != e.bakedScale.x || scale.y != e.bakedScale.y) {
    BuildShape(e, scale);
    if (e.fixture || !e.empty) {
      e.attachDirty = true;
      attachDirty = true;
    }
  }
  // Each value is written by itself and worked on from registers: a copy of a pair made on the
  // stack, or a wide read of what was just written narrow, waits for the writes to land.
  if (pose.degrees != e.degrees) {
    e.xf.q.Set(pose.degrees * kDegToRad);
    e.degrees = pose.degrees;
  }
  const float s = e.xf.q.s, c = e.xf.q.c;
  e.xf.p.x = p.x;
  e.xf.p.y = p.y;
  e.z = p.z;

  b2AABB& box = boxes[slot];
  if (e.empty) {
    box.lowerBound.x = box.upperBound.x = p.x;
    box.lowerBound.y = box.upperBound.y = p.y;
  } else if (e.isCircle) {
    // b2CircleShape::ComputeAABB (b2Mul(xf, m_p) -+ r), without the call into the library.
    const b2Vec2 m = e.circle.m_p;
    const float cx = (c * m.x - s * m.y) + p.x, cy = (s * m.x + c * m.y) + p.y;
    const float r = e.circle.m_radius;
    box.lowerBound.x = cx - r;
    box.lowerBound.y = cy - r;
    box.upperBound.x = cx + r;
    box.upperBound.y = cy + r;
  } else {
    // b2PolygonShape::ComputeAABB (each corner b2Mul(xf, v), their b2Min and b2Max, -+ the
    // skin), without the call into the library: most colliders that move are boxes.
    const b2PolygonShape& polygon = e.polygon;
    float lx = (c * polygon.m_vertices[0].x - s * polygon.m_vertices[0].y) + p.x;
    float ly = (s * polygon.m_vertices[0].x + c * polygon.m_vertices[0].y) + p.y;
    float ux = lx, uy = ly;
    for (int32 i = 1; i < polygon.m_count; ++i) {
      const b2Vec2 v = polygon.m_vertices[i];
      const float x = (c * v.x - s * v.y) + p.x, y = (s * v.x + c * v.y) + p.y;
      lx = lx < x ? lx : x;
      ly = ly < y ? ly : y;
      ux = ux > x ? ux : x;
      uy = uy > y ? uy : y;
    }
    const float r = polygon.m_radius;
    box.lowerBound.x = lx - r;
    box.lowerBound.y = ly - r;
    box.upperBound.x = ux + r;
    box.upperBound.y = uy + r;
  }
  queryBits[slot] = e.empty ? 0u : LayerBit(layer);

  if (e.staticBody) {
    const b2Transform& now = e.staticBody->GetTransform();
    if (now.p.x != p.x || now.p.y != p.y || now.q.s != s || now.q.c != c) {
      e.staticBody->SetTransform(e.xf.p, e.xf.q.GetAngle());
      // Box2D does not wake bodies resting on a static body that moves.
      for (b2ContactEdge* c = e.staticBody->GetContactList(); c; c = c->next) c->other->SetAwake(true);
    }
  }
}

// Takes the pose the object's values give now and remembers what it was made from.
void PhysicsSystem::Impl::Follow(size_t slot, const ParentPose* parent) {
  Watch& w = watches[slot];
  const Transform& t = w.object->transform;
  const int layer = w.object->layer;
  w.local.position = t.localPosition;
  w.local.rotation = t.localRotation;
  w.local.scale = t.localScale;
  w.layer = layer;
  w.parentStamp = parent ? parent->stamp : 0;
  Pose(slot, PoseOf(t, parent ? &parent->frame : nullptr), LayerBit(layer) ? layer : 0);
}

// Most colliders stand still between two looks (pooled copies, the formation between sways):
// their object's values and their parent's frame are what they were, and they keep their pose.
inline void PhysicsSystem::Impl::SyncEntry(size_t slot, ParentRun& run) {
  const Watch& w = watches[slot];
  const GameObject& object = *w.object;
  const GameObject* parent = object.Parent();
  const ParentPose* pose = nullptr;
  if (parent) {
    for (size_t i = 0; i < ParentRun::kKept && !pose; ++i)
      if (run.parents[i] == parent) pose = &run.poses[i];
    if (!pose) {
      const size_t i = run.next;
      run.next = (run.next + 1) % ParentRun::kKept;
      run.parents[i] = parent;
      run.poses[i] = PoseOfParent(*parent);
      pose = &run.poses[i];
    }
  }
  const uint64_t stamp = pose ? pose->stamp : 0;
  if (SameLocal(object.transform, w.local) && stamp == w.parentStamp && object.layer == w.layer) return;
  Follow(slot, pose);
}

void PhysicsSystem::Impl::SyncAll() {
  ParentRun run;
  const size_t n = watches.size();
  const Watch* w = watches.data();
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < n; ++i) {
    // The objects lie wherever they were allocated: ask for the next ones' transforms early.
    if (i + kAhead < n && w[i + kAhead].object) {
      const char* next = reinterpret_cast<const char*>(&w[i + kAhead].object->transform);
      __builtin_prefetch(next);
      __builtin_prefetch(next + 64);
    }
    if (w[i].object) SyncEntry(i, run);
  }
}

// A new or changed collider takes its pose, whatever it had.
void PhysicsSystem::Impl::PoseNow(size_t slot) {
  const GameObject& object = *watches[slot].object;
  const GameObject* parent = object.Parent();
  Follow(slot, parent ? &PoseOfParent(*parent) : nullptr);
}

// --- Box2D bodies -------------------------------------------------------------------

void PhysicsSystem::Impl::DetachFixture(Entry& e) {
  if (e.staticBody) {
    b2world.DestroyBody(e.staticBody);
  } else if (e.fixture) {
    b2Body* owner = e.fixture->GetBody();
    owner->DestroyFixture(e.fixture);
    owner->SetAwake(true);
    if (e.body) ApplyMass(*e.body);
  }
  e.staticBody = nullptr;
  e.fixture = nullptr;
}

void PhysicsSystem::Impl::Attach(Entry& e) {
  e.attachDirty = false;
  DetachFixture(e);
  if (e.trigger || e.empty) return;
  b2Body* target = nullptr;
  b2FixtureDef fd;
  if (e.body) {
    if (!e.body->body_) return;  // making the body marks its colliders again
    target = e.body->body_;
    fd.density = e.body->def_.density;
    fd.friction = e.body->def_.friction;
    fd.restitution = e.body->def_.restitution;
  } else {
    b2BodyDef bd;
    bd.type = b2_staticBody;
    bd.position = e.xf.p;
    bd.angle = e.xf.q.GetAngle();
    e.staticBody = target = b2world.CreateBody(&bd);
    fd.friction = kStaticFriction;
  }
  fd.shape = e.Shape();
  fd.userData.pointer = static_cast<uintptr_t>(&e - entries.data());
  e.fixture = target->CreateFixture(&fd);
  if (e.body) {
    target->SetAwake(true);
    ApplyMass(*e.body);
  }
}

void PhysicsSystem::Impl::ReconcileAttachments() {
  if (!attachDirty) return;
  attachDirty = false;
  for (Rigidbody* rb : bodies)
    if (rb && !rb->body_) CreateBody(*rb);
  for (Entry& e : entries)
    if (e.collider && e.attachDirty) Attach(e);
}

void PhysicsSystem::Impl::CreateBody(Rigidbody& rb) {
  const RigidbodyDef& d = rb.def_;
  Transform& t = rb.gameObject->transform;
  Vector3 p = t.Position();
  b2BodyDef bd;
  bd.type = d.type == BodyType::Dynamic ? b2_dynamicBody : b2_kinematicBody;
  bd.position = {p.x, p.y};
  bd.angle = t.Rotation() * kDegToRad;
  bd.linearVelocity = ToB2(d.velocity);
  bd.angularVelocity = d.angularVelocity * kDegToRad;
  bd.linearDamping = d.linearDamping;
  bd.angularDamping = d.angularDamping;
  bd.gravityScale = d.gravityScale;
  bd.fixedRotation = d.fixedRotation;
  rb.body_ = b2world.CreateBody(&bd);
  rb.writtenPosition_ = {p.x, p.y};
  rb.writtenRotation_ = t.Rotation();
  ForEachColliderOf(*rb.gameObject, [&rb](Entry& e) {
    if (e.body == &rb) e.attachDirty = true;
  });
  ApplyMass(rb);
  if (rb.pendingImpulse_ != Vector2{}) rb.body_->ApplyLinearImpulseToCenter(ToB2(rb.pendingImpulse_), true);
  if (rb.pendingAngularImpulse_ != 0.0f) rb.body_->ApplyAngularImpulse(rb.pendingAngularImpulse_, true);
  if (rb.pendingForce_ != Vector2{}) rb.body_->ApplyForceToCenter(ToB2(rb.pendingForce_), true);
  if (rb.pendingTorque_ != 0.0f) rb.body_->ApplyTorque(rb.pendingTorque_, true);
  rb.pendingImpulse_ = rb.pendingForce_ = {};
  rb.pendingAngularImpulse_ = rb.pendingTorque_ = 0.0f;
}

void PhysicsSystem::Impl::DestroyBody(Rigidbody& rb) {
  if (!rb.body_) return;
  // Keep the motion for when the object comes back.
  b2Vec2 v = rb.body_->GetLinearVelocity();
  rb.def_.velocity = {v.x, v.y};
  rb.def_.angularVelocity = rb.body_->GetAngularVelocity() * kRadToDeg;
  ForEachColliderOf(*rb.gameObject, [&rb](Entry& e) {
    if (e.fixture && e.fixture->GetBody() == rb.body_) e.fixture = nullptr;
  });
  b2world.DestroyBody(rb.body_);
  rb.body_ = nullptr;
}

void PhysicsSystem::Impl::ApplyMass(Rigidbody& rb) {
  if (!rb.body_ || rb.def_.type != BodyType::Dynamic) return;
  rb.body_->ResetMassData();
  if (rb.def_.mass <= 0.0f) return;
  b2MassData md;
  rb.body_->GetMassData(&md);
  float ratio = md.mass > 0.0f ? rb.def_.mass / md.mass : 1.0f;
  md.I *= ratio;
  md.mass = rb.def_.mass;
  rb.body_->SetMassData(&md);
}

// A transform moved by game code since the last write-back teleports its body.
void PhysicsSystem::Impl::PushBodiesIntoBox2D() {
  for (Rigidbody* rb : bodies) {
    if (!rb->body_) continue;
    Transform& t = rb->gameObject->transform;
    Vector3 p = t.Position();
    float r = t.Rotation();
    if (std::fabs(p.x - rb->writtenPosition_.x) > 1e-4f || std::fabs(p.y - rb->writtenPosition_.y) > 1e-4f ||
        std::fabs(r - rb->writtenRotation_) > 1e-3f) {
      rb->body_->SetTransform({p.x, p.y}, r * kDegToRad);
      rb->body_->SetAwake(true);
    }
  }
}

void PhysicsSystem::Impl::WriteBodiesBack() {
  for (Rigidbody* rb : bodies) {
    if (!rb->body_) continue;
    Transform& t = rb->gameObject->transform;
    b2Vec2 p = rb->body_->GetPosition();
    float degrees = rb->body_->GetAngle() * kRadToDeg;
    t.SetPosition({p.x, p.y, t.Position().z});
    t.SetRotation(degrees);
    Vector3 now = t.Position();
    rb->writtenPosition_ = {now.x, now.y};
    rb->writtenRotation_ = t.Rotation();
  }
  ParentRun run;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].collider && entries[i].body) SyncEntry(i, run);
}

// --- Contacts -----------------------------------------------------------------------

bool PhysicsSystem::Impl::Overlap(const Entry& a, const Entry& b) const {
  if (a.isCircle && b.isCircle) {
    b2Vec2 d = b2Mul(a.xf, a.circle.m_p) - b2Mul(b.xf, b.circle.m_p);
    float r = a.circle.m_radius + b.circle.m_radius;
    return d.LengthSquared() < r * r;
  }
  return b2TestOverlap(a.Shape(), 0, b.Shape(), 0, a.xf, b.xf);
}

// Sort and sweep over the exact boxes of this step: every collider moves every step (shots
// outrun any margin a tree box could keep), so a sorted list that stays almost sorted from step
// to step finds the overlapping boxes for a fraction of what one tree query per collider costs.
void PhysicsSystem::Impl::Sweep() {
  constexpr int cross = 1 - kSweepAxis;
  auto boxOf = [this](int slot) {
    const b2AABB& b = boxes[static_cast<size_t>(slot)];
    const int layer = entries[static_cast<size_t>(slot)].layer;
    return SweepBox{
        b.lowerBound(kSweepAxis), b.upperBound(kSweepAxis), b.lowerBound(cross), b.upperBound(cross), slot,
        LayerBit(layer),          layerMasks[layer]};
  };
  // Last step's order first, then the newcomers, so the sort below has little to do.
  size_t kept = 0;
  for (const SweepBox& old : sweep) {
    Entry& e = entries[static_cast<size_t>(old.slot)];
    if (!e.collider || e.empty || e.sweptStep == steps) continue;
    e.sweptStep = steps;
    sweep[kept++] = boxOf(old.slot);
  }
  sweep.resize(kept);
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (!e.collider || e.empty || e.sweptStep == steps) continue;
    e.sweptStep = steps;
    sweep.push_back(boxOf(static_cast<int>(i)));
  }
  auto byLo = [](const SweepBox& a, const SweepBox& b) { return a.lo < b.lo; };
  if (sweep.size() - kept > kept / 8) {
    std::sort(sweep.begin(), sweep.end(), byLo);
  } else {
    for (size_t i = 1; i < sweep.size(); ++i) {
      SweepBox moving = sweep[i];
      size_t j = i;
      for (; j > 0 && moving.lo < sweep[j - 1].lo; --j) sweep[j] = sweep[j - 1];
      sweep[j] = moving;
    }
  }

  // Boxes that meet edge to edge count, as in b2TestOverlap.
  const size_t n = sweep.size();
  for (size_t i = 0; i < n; ++i) {
    const SweepBox& bi = sweep[i];
    const Entry& a = entries[static_cast<size_t>(bi.slot)];
    for (size_t j = i + 1; j < n && sweep[j].lo <= bi.hi; ++j) {
      const SweepBox& bj = sweep[j];
      if (!(bi.meets & bj.layerBit) || bj.crossLo > bi.crossHi || bi.crossLo > bj.crossHi) continue;
      const Entry& b = entries[static_cast<size_t>(bj.slot)];
      if (a.object == b.object || !Overlap(a, b)) continue;
      current.push_back(PairKey(bi.slot, bj.slot));
    }
  }
}

void PhysicsSystem::Impl::FindPairs() {
  current.clear();
  Sweep();
  // A bouncing body touches the floor only inside the step (Box2D has already moved it away
  // when the step ends), so the contacts Box2D found touching count too.
  for (b2Contact* c = b2world.GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    auto a = static_cast<int>(c->GetFixtureA()->GetUserData().pointer);
    auto b = static_cast<int>(c->GetFixtureB()->GetUserData().pointer);
    current.push_back(PairKey(a, b));
  }
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end()), current.end());

  events.clear();
  auto old = touching.begin();
  for (uint64_t key : current) {
    while (old != touching.end() && *old < key) ++old;
    if (old != touching.end() && *old == key) continue;
    const Entry& a = entries[static_cast<size_t>(PairFirst(key))];
    const Entry& b = entries[static_cast<size_t>(PairSecond(key))];
    events.push_back({a.collider, b.collider, PairFirst(key), PairSecond(key), a.order, b.order,
                      a.collider->IsTrigger() || b.collider->IsTrigger()});
  }
  touching.swap(current);
  for (uint64_t key : current)
    touchCount[static_cast<size_t>(PairFirst(key))] = touchCount[static_cast<size_t>(PairSecond(key))] = 0;
  for (uint64_t key : touching) {
    ++touchCount[static_cast<size_t>(PairFirst(key))];
    ++touchCount[static_cast<size_t>(PairSecond(key))];
  }
}

void PhysicsSystem::Impl::Deliver() {
  // Callbacks may unregister colliders or register new ones; events are read by index and
  // every delivery re-checks that both sides are still registered and active.
  auto registered = [this](int slot, uint64_t order) {
    const Entry& e = entries[static_cast<size_t>(slot)];
    return e.collider && e.order == order;
  };
  for (size_t i = 0; i < events.size(); ++i) {
    auto alive = [this, i, &registered] {
      const ContactEvent& ev = events[i];
      return registered(ev.slotA, ev.orderA) && registered(ev.slotB, ev.orderB) &&
             ev.a->IsActiveAndEnabled() && ev.b->IsActiveAndEnabled();
    };
    for (int side = 0; side < 2 && alive(); ++side) {
      const ContactEvent& ev = events[i];
      Collider* other = side == 0 ? ev.b : ev.a;
      GameObject* object = (side == 0 ? ev.a : ev.b)->gameObject;
      size_t count = object->Components().size();
      for (size_t k = 0; k < count && alive(); ++k) {
        Component* c = object->Components()[k].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (events[i].trigger)
          ContactDispatch::TriggerEnter(*c, *other);
        else
          ContactDispatch::CollisionEnter(*c, *other);
      }
    }
  }
  events.clear();
}

// --- Queries ------------------------------------------------------------------------

// Queries scan every collider's box: at the few hundred colliders of a screen a tight scan
// over fresh boxes costs less than keeping a tree up to date with positions that change
// every frame. Candidates come in slot order.
std::span<int> PhysicsSystem::Impl::QueryAabb(const b2AABB& box, uint32_t layerMask) {
  const size_t n = boxes.size();
  if (candidates.size() < n) candidates.resize(n);
  int* out = candidates.data();
  size_t count = 0;
  const b2AABB* bx = boxes.data();
  const uint32_t* bits = queryBits.data();
  for (size_t i = 0; i < n; ++i) {
    const b2AABB& b = bx[i];
    // Boxes that meet edge to edge count, as in b2TestOverlap.
    const bool meets = (bits[i] & layerMask) != 0 && b.lowerBound.x <= box.upperBound.x &&
                       box.lowerBound.x <= b.upperBound.x && b.lowerBound.y <= box.upperBound.y &&
                       box.lowerBound.y <= b.upperBound.y;
    if (meets) out[count++] = static_cast<int>(i);
  }
  return {out, count};
}

enum class Verdict { Overlaps, Misses, Unsure };

// Whether a collider certainly overlaps a query box or certainly misses it, judged from a point
// inside the collider (a circle's centre, a polygon's centroid) in the box's frame. A verdict is
// given only where the distances clear b2TestOverlap's tolerance by a margin far beyond what
// rounding in either test can move them, so it is always the verdict b2TestOverlap gives; the
// rest go to b2TestOverlap.
static Verdict QuickVerdict(const Entry& e, const b2Transform& xf, b2Vec2 half) {
  const b2Vec2 inner = b2Mul(e.xf, e.isCircle ? e.circle.m_p : e.polygon.m_centroid);
  const b2Vec2 d = b2MulT(xf, inner);
  const float r = e.isCircle ? e.circle.m_radius : 0.0f;
  const float margin = 1e-4f * (1.0f + std::fabs(inner.x) + std::fabs(inner.y) + std::fabs(xf.p.x) +
                                std::fabs(xf.p.y) + half.x + half.y + r);
  const float ex = std::fabs(d.x) - half.x, ey = std::fabs(d.y) - half.y;
  if (ex < -margin && ey < -margin) return Verdict::Overlaps;
  if (!e.isCircle) return Verdict::Unsure;
  const float gx = std::max(ex, 0.0f), gy = std::max(ey, 0.0f);
  const float gap = gx * gx + gy * gy;
  if (gap > (r + margin) * (r + margin)) return Verdict::Misses;
  if (r > margin && gap < (r - margin) * (r - margin)) return Verdict::Overlaps;
  return Verdict::Unsure;
}

// --- PhysicsSystem ------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}

PhysicsSystem::~PhysicsSystem() {
  for (Entry& e : impl_->entries)
    if (e.collider) {
      e.collider->system_ = nullptr;
      e.collider->slot_ = -1;
    }
  for (Rigidbody* rb : impl_->bodies) {
    if (!rb) continue;
    rb->system_ = nullptr;
    rb->body_ = nullptr;
    rb->registered_ = false;
  }
}

Vector2 PhysicsSystem::Gravity() const {
  b2Vec2 g = impl_->b2world.GetGravity();
  return {g.x, g.y};
}

void PhysicsSystem::SetGravity(Vector2 gravity) {
  impl_->b2world.SetGravity(ToB2(gravity));
  for (Rigidbody* rb : impl_->bodies)
    if (rb && rb->body_) rb->body_->SetAwake(true);
}

void PhysicsSystem::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (!LayerBit(layerA) || !LayerBit(layerB)) {
    Log::Error("SetLayerCollision: layers must be 0 to 31, got " + std::to_string(layerA) + " and " +
               std::to_string(layerB));
    return;
  }
  uint32_t* m = impl_->layerMasks;
  if (collide) {
    m[layerA] |= LayerBit(layerB);
    m[layerB] |= LayerBit(layerA);
  } else {
    m[layerA] &= ~LayerBit(layerB);
    m[layerB] &= ~LayerBit(layerA);
  }
}

bool PhysicsSystem::LayersCollide(int layerA, int layerB) const {
  if (!LayerBit(layerA) || !LayerBit(layerB)) return false;
  return (impl_->layerMasks[layerA] & LayerBit(layerB)) != 0;
}

void PhysicsSystem::SyncTransforms() { impl_->SyncAll(); }

std::optional<RaycastHit> PhysicsSystem::Raycast(Vector2 origin, Vector2 direction, float distance,
                                                 uint32_t layerMask) {
  Vector2 dir = direction.Normalized();
  if (dir == Vector2{} || !(distance > 0.0f)) return std::nullopt;
  Impl& m = *impl_;
  m.SyncAll();
  distance = std::min(distance, kMaxRayDistance);
  b2RayCastInput input;
  input.p1 = ToB2(origin);
  input.p2 = ToB2(origin + dir * distance);
  input.maxFraction = 1.0f;
  b2AABB bounds;
  bounds.lowerBound = b2Min(input.p1, input.p2);
  bounds.upperBound = b2Max(input.p1, input.p2);
  const std::span<int> candidates = m.QueryAabb(bounds, layerMask);
  // Of colliders the ray enters at the same distance, the one registered first wins, so a
  // replay meets the same one whatever order the slots were handed out in.
  const Entry* best = nullptr;
  b2RayCastOutput nearest{};
  for (int slot : candidates) {
    const Entry& e = m.entries[static_cast<size_t>(slot)];
    b2RayCastOutput out;
    if (!e.Shape()->RayCast(&out, input, e.xf, 0)) continue;
    if (best &&
        (out.fraction > nearest.fraction || (out.fraction == nearest.fraction && e.order > best->order)))
      continue;
    best = &e;
    nearest = out;
  }
  if (!best) return std::nullopt;
  RaycastHit hit;
  hit.collider = best->collider;
  hit.distance = nearest.fraction * distance;
  hit.point = origin + dir * hit.distance;
  hit.normal = {nearest.normal.x, nearest.normal.y};
  return hit;
}

size_t PhysicsSystem::OverlapBox(Vector2 center, Vector2 size, float angle, uint32_t layerMask,
                                 std::vector<Collider*>& out) {
  out.clear();
  if (!(size.x > 0.0f && size.y > 0.0f)) return 0;
  Impl& m = *impl_;
  m.SyncAll();
  b2PolygonShape box;
  box.SetAsBox(0.5f * size.x, 0.5f * size.y);  // the same halves as QuickVerdict's
  box.m_radius = 0.0f;
  b2Transform xf(ToB2(center), b2Rot(angle * kDegToRad));
  b2AABB bounds;
  box.ComputeAABB(&bounds, xf, 0);
  const std::span<int> found = m.QueryAabb(bounds, layerMask);
  std::sort(found.begin(), found.end(), [&m](int a, int b) {
    return m.entries[static_cast<size_t>(a)].order < m.entries[static_cast<size_t>(b)].order;
  });
  const b2Vec2 half(0.5f * size.x, 0.5f * size.y);
  for (int slot : found) {
    const Entry& e = m.entries[static_cast<size_t>(slot)];
    const Verdict v = QuickVerdict(e, xf, half);
    if (v == Verdict::Overlaps || (v == Verdict::Unsure && b2TestOverlap(&box, 0, e.Shape(), 0, xf, e.xf)))
      out.push_back(e.collider);
  }
  return out.size();
}

Collider* PhysicsSystem::OverlapPoint(Vector2 point, uint32_t layerMask) {
  Impl& m = *impl_;
  m.SyncAll();
  b2AABB bounds;
  bounds.lowerBound = bounds.upperBound = ToB2(point);
  const Entry* top = nullptr;
  for (int slot : m.QueryAabb(bounds, layerMask)) {
    const Entry& e = m.entries[static_cast<size_t>(slot)];
    if (!e.Shape()->TestPoint(e.xf, ToB2(point))) continue;
    if (!top || e.z < top->z || (e.z == top->z && e.order > top->order)) top = &e;
  }
  return top ? top->collider : nullptr;
}

size_t PhysicsSystem::ColliderCount() const { return impl_->liveCount; }
size_t PhysicsSystem::TouchingPairCount() const { return impl_->touching.size(); }
uint64_t PhysicsSystem::StepCount() const { return impl_->steps; }

void PhysicsSystem::OnPhysicsStep(float dt) {
  Impl& m = *impl_;
  ++m.steps;
  m.CloseBodyHoles();
  m.SyncAll();
  m.ReconcileAttachments();
  if (!m.bodies.empty()) {
    m.PushBodiesIntoBox2D();
    m.b2world.Step(dt, kVelocityIterations, kPositionIterations);
    m.WriteBodiesBack();
  }
  m.FindPairs();
  m.Deliver();
}

// --- Registration -------------------------------------------------------------------

void PhysicsSystem::Register(Collider& collider) {
  Impl& m = *impl_;
  if (collider.slot_ >= 0) return;
  int slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = static_cast<int>(m.entries.size());
    m.entries.emplace_back();
    m.watches.emplace_back();
    m.boxes.emplace_back();
    m.queryBits.push_back(0u);
    m.touchCount.push_back(0u);
    // Room for every slot to be free at once: switching colliders off allocates nothing.
    if (m.freeSlots.capacity() < m.entries.size()) m.freeSlots.reserve(m.entries.capacity());
  }
  Entry& e = m.entries[static_cast<size_t>(slot)];
  e.Reset();
  e.collider = &collider;
  e.object = collider.gameObject;
  m.watches[static_cast<size_t>(slot)].object = e.object;
  e.order = m.nextOrder++;
  e.trigger = collider.IsTrigger();
  e.body = m.BodyOf(*e.object);
  collider.system_ = this;
  collider.slot_ = slot;
  ++m.liveCount;
  m.attachDirty = true;
  int layer = collider.gameObject->layer;
  if (!LayerBit(layer))
    Log::Error(Owner(collider) + ": layer must be 0 to 31, got " + std::to_string(layer) + "; using 0");
  // Queries right after spawning see the new collider where its transform is.
  m.PoseNow(static_cast<size_t>(slot));
}

void PhysicsSystem::Unregister(Collider& collider) {
  Impl& m = *impl_;
  int slot = collider.slot_;
  if (slot < 0) return;
  Entry& e = m.entries[static_cast<size_t>(slot)];
  m.DetachFixture(e);
  e.Reset();
  m.watches[static_cast<size_t>(slot)] = Watch{};
  m.queryBits[static_cast<size_t>(slot)] = 0u;
  m.freeSlots.push_back(slot);
  // Only a collider that touches something has pairs to drop: switching a whole pool off stays
  // linear in the pool.
  if (m.touchCount[static_cast<size_t>(slot)] > 0) {
    std::erase_if(m.touching, [&m, slot](uint64_t key) {
      const int a = PairFirst(key), b = PairSecond(key);
      if (a != slot && b != slot) return false;
      --m.touchCount[static_cast<size_t>(a == slot ? b : a)];
      return true;
    });
    m.touchCount[static_cast<size_t>(slot)] = 0;
  }
  collider.slot_ = -1;
  collider.system_ = nullptr;
  --m.liveCount;
}

void PhysicsSystem::ColliderChanged(Collider& collider) {
  Entry& e = impl_->entries[static_cast<size_t>(collider.slot_)];
  e.shapeDirty = true;
  e.defChanged = true;
  e.attachDirty = true;
  e.trigger = collider.IsTrigger();
  impl_->attachDirty = true;
  impl_->PoseNow(static_cast<size_t>(collider.slot_));
}

void PhysicsSystem::Register(Rigidbody& body) {
  Impl& m = *impl_;
  if (body.registered_) return;
  if (m.BodyOf(*body.gameObject)) {
    Log::Error("rigidbody on '" + body.gameObject->name + "' ignored: the object already has one");
    return;
  }
  body.bodySlot_ = m.bodies.size();
  m.bodies.push_back(&body);
  body.system_ = this;
  body.registered_ = true;
  m.ForEachColliderOf(*body.gameObject, [&m, &body](Entry& e) {
    m.DetachFixture(e);
    e.body = &body;
    e.attachDirty = true;
  });
  m.attachDirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& body) {
  Impl& m = *impl_;
  if (!body.registered_) return;
  m.DestroyBody(body);
  // A hole, closed at the next step: the bodies keep their order, and so does Box2D's world.
  m.bodies[body.bodySlot_] = nullptr;
  m.bodyHoles = true;
  m.ForEachColliderOf(*body.gameObject, [&body](Entry& e) {
    if (e.body != &body) return;
    e.body = nullptr;
    e.attachDirty = true;
  });
  m.attachDirty = true;
  body.registered_ = false;
  body.system_ = nullptr;
}

void PhysicsSystem::BodyMaterialChanged(Rigidbody& body) { impl_->ApplyMass(body); }

}  // namespace Engine
