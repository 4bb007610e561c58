/*
 * Tests the object tree of a world: sibling order, activity inherited from ancestors, transforms
 * composed through parents, and messages sent to components by name. Each test builds its own
 * World and changes objects through their public calls. Two tests check a quicker answer against a
 * plain one: a combined move against the separate calls, bit for bit, and the first active child
 * against a full scan.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace Engine;

namespace {
// Joins the children's names in sibling order, so one string comparison checks the whole
// arrangement.
std::string Order(const GameObject* parent) {
  std::string s;
  for (size_t i = 0; i < parent->ChildCount(); ++i) s += parent->Child(i)->name;
  return s;
}
}  // namespace

// The moves build on each other, each starting from the order the last one left. An index is the
// place the child holds afterwards: in "dbca", moving b to 3 gives "dcab". An index of -1 puts it
// last.
TEST(Hierarchy, SiblingMovesKeepTheRestInOrder) {
  World world;
  GameObject* pool = world.CreateObject("pool");
  for (const char* n : {"a", "b", "c", "d"}) world.CreateObject(n, pool);
  struct Case {
    const char* name;
    int to;
    const char* expected;
  };
  for (const Case& c : {Case{"a", -1, "bcda"}, Case{"d", 0, "dbca"}, Case{"c", 2, "dbca"},
                        Case{"b", 3, "dcab"}, Case{"a", 1, "dacb"}}) {
    pool->Find(c.name)->SetSiblingIndex(c.to);
    EXPECT_EQ(Order(pool), c.expected) << c.name << " -> " << c.to;
  }
  pool->Find("b")->SetAsFirstSibling();
  EXPECT_EQ(Order(pool), "bdac");
  EXPECT_EQ(pool->Find("c")->SiblingIndex(), 3);
}

TEST(Hierarchy, ActiveInHierarchyFollowsAncestors) {
  World world;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b", a);
  GameObject* c = world.CreateObject("c", b);
  b->SetActive(false);
  // Switching off a parent leaves the child's own flag alone; only the combined state changes, and
  // it follows the child when it is moved to another parent.
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_FALSE(c->ActiveInHierarchy());
  c->SetParent(a);
  EXPECT_TRUE(c->ActiveInHierarchy());
  c->SetParent(b);
  EXPECT_FALSE(c->ActiveInHierarchy());
  EXPECT_EQ(world.Find("a/b/c"), c);
  EXPECT_EQ(a->Find("b/c"), c);
  // A path is followed from the object's direct children, so a grandchild is not found by its bare
  // name.
  EXPECT_EQ(a->Find("c"), nullptr);
  a->SetParent(c);  // a cycle is refused
  EXPECT_EQ(a->Parent(), nullptr);
}

TEST(Hierarchy, WorldTransformsComposeThroughParents) {
  World world;
  GameObject* p = world.CreateObject("p");
  p->transform.localPosition = {1, 2, 0};
  p->transform.localRotation = 90;
  p->transform.localScale = {2, 2, 1};
  GameObject* c = world.CreateObject("c", p);
  c->transform.localPosition = {1, 0, 0};
  // The parent scales (1, 0) to (2, 0), turns it by 90 degrees to (0, 2) and shifts it by (1, 2),
  // giving (1, 4).
  Vector3 w = c->transform.Position();
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 4, 1e-5);
  EXPECT_NEAR(c->transform.Rotation(), 90, 1e-5);
  // The inverse path: (-1, 2) less the parent's position is (-2, 0), turned back it is (0, 2), and
  // halved by the scale it is (0, 1).
  c->transform.SetPosition({-1, 2, 0});
  EXPECT_NEAR(c->transform.localPosition.x, 0, 1e-5);
  EXPECT_NEAR(c->transform.localPosition.y, 1, 1e-5);
  // Passing true keeps the world pose. With no parent left, the local values must then equal the
  // world ones.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform.localPosition.x, -1, 1e-5);
  EXPECT_NEAR(c->transform.localPosition.y, 2, 1e-5);
  EXPECT_NEAR(c->transform.Rotation(), 90, 1e-5);
}

// Handlers are registered in the constructors, as member functions or lambdas. A message reaches
// each component that handles its name, so one Init counts in both, and SendMessage tells whether
// anyone took it.
TEST(Messages, HandlersByNameWithArgumentsAndNoReceiverRequired) {
  World world;
  struct Target : Component {
    float damage = 0;
    int inits = 0;
    int kind = 0;
    Target() {
      Handle("Init", &Target::Init);
      Handle("OnHit", &Target::OnHit);
      Handle<int>("SetKind", [this](int k) { kind = k; });
    }
    void Init() { ++inits; }
    void OnHit(float d) { damage += d; }
  };
  struct Other : Component {
    int inits = 0;
    Other() {
      Handle("Init", [this] { ++inits; });
    }
  };
  GameObject* o = world.CreateObject("o");
  auto* t = o->AddComponent<Target>();
  auto* other = o->AddComponent<Other>();
  EXPECT_TRUE(o->SendMessage("Init"));
  EXPECT_EQ(t->inits, 1);
  EXPECT_EQ(other->inits, 1);
  o->SendMessage("OnHit", 2.5f);
  o->SendMessage("OnHit", 1);  // an int reaches a float handler
  EXPECT_FLOAT_EQ(t->damage, 3.5f);
  o->SendMessage("SetKind", 3);
  EXPECT_EQ(t->kind, 3);
  EXPECT_FALSE(o->SendMessage("Explode"));  // nobody handles it: ignored
}

namespace {
// Compares floats by representation, because == holds -0 and 0 to be equal. Copying the bytes
// avoids the undefined behaviour of reading a float through an integer pointer.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// A chain of `depth` parents, each moved, turned and scaled a little unless `plain`, with
// `leaf` at its end.
GameObject* Chain(World& world, int depth, bool plain, float turn, Vector3 leaf) {
  // With a depth of 0 the parent stays null and the leaf is itself a root.
  GameObject* parent = nullptr;
  for (int i = 0; i < depth; ++i) {
    parent = world.CreateObject("p", parent);
    if (plain) continue;
    parent->transform.localPosition = {0.3f * static_cast<float>(i), -0.7f, 0.1f};
    parent->transform.localRotation = turn * static_cast<float>(i);
    parent->transform.localScale = {1.0f + 0.1f * static_cast<float>(i), 0.9f, 1.0f};
  }
  GameObject* o = world.CreateObject("leaf", parent);
  o->transform.localPosition = leaf;
  o->transform.localRotation = 7.5f;
  return o;
}
}  // namespace

TEST(Hierarchy, MoveAlongUpGivesTheBitsOfTheCallsItStandsFor) {
  struct Case {
    int depth;
    bool plain;
    float turn;
    Vector3 leaf;
  };
  // A root, plain containers (where a -0 must come out as the calls make it), moved, turned
  // and scaled parents, and a tree deeper than the fast path takes.
  for (const Case& c : {Case{0, false, 0.0f, {1.5f, -2.0f, 0.0f}}, Case{4, true, 0.0f, {-0.0f, 0.25f, -0.0f}},
                        Case{3, false, 0.0f, {-0.0f, 0.0f, 0.0f}}, Case{2, false, 33.0f, {0.4f, 1.1f, 0.2f}},
                        Case{12, false, -17.0f, {2.0f, 3.0f, 0.0f}}}) {
    World world;
    // Two identical chains, so that one can be moved by the single call and the other by the
    // separate ones without disturbing each other.
    GameObject* moved = Chain(world, c.depth, c.plain, c.turn, c.leaf);
    GameObject* twin = Chain(world, c.depth, c.plain, c.turn, c.leaf);
    // Repeated so that each move starts from the rounded result of the last; a difference in a
    // single bit would carry on into later frames.
    for (int frame = 0; frame < 3; ++frame) {
      const Vector3 at = moved->transform.MoveAlongUp(0.2f);
      twin->transform.SetPosition(twin->transform.Position() + Vector3(twin->transform.Up() * 0.2f));
      const Vector3 expected = twin->transform.Position();
      // The stored local position is compared as well as the world one, since different local bits
      // could still round to the same world position.
      const Vector3 local = moved->transform.localPosition, twinLocal = twin->transform.localPosition;
      EXPECT_EQ(Bits(at.x), Bits(expected.x)) << "depth " << c.depth << " frame " << frame;
      EXPECT_EQ(Bits(at.y), Bits(expected.y)) << "depth " << c.depth << " frame " << frame;
      EXPECT_EQ(Bits(at.z), Bits(expected.z)) << "depth " << c.depth << " frame " << frame;
      EXPECT_EQ(Bits(local.x), Bits(twinLocal.x)) << "depth " << c.depth << " frame " << frame;
      EXPECT_EQ(Bits(local.y), Bits(twinLocal.y)) << "depth " << c.depth << " frame " << frame;
      EXPECT_EQ(Bits(local.z), Bits(twinLocal.z)) << "depth " << c.depth << " frame " << frame;
    }
  }
}

TEST(Hierarchy, EverySwitchedOnChildLiesFromTheFirstActiveChildOn) {
  World world;
  GameObject* pool = world.CreateObject("pool");
  GameObject* other = world.CreateObject("other");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 6; ++i) kids.push_back(world.CreateObject(std::to_string(i), pool));
  auto check = [&](const char* step) {
    const size_t first = pool->FirstActiveChild();
    // With no child switched on, the expected answer is the child count, one past the last index.
    size_t firstOn = pool->ChildCount();
    // Walks from the last child to the first, so the lowest active index is written last.
    // Decrementing inside the condition lets the unsigned index stop at 0 without wrapping.
    for (size_t i = pool->ChildCount(); i-- > 0;)
      if (pool->Child(i)->ActiveSelf()) firstOn = i;
    EXPECT_EQ(first, firstOn) << step;
  };
  check("all on");
  for (GameObject* k : kids) k->SetActive(false);
  check("all off");
  kids[2]->SetActive(true);
  kids[2]->SetAsLastSibling();  // a pool hands a copy out
  check("one taken");
  // The order is now 0, 1, 3, 4, 5, 2, so the first active index drops from 5 to 3; a remembered
  // answer has to move back as well as forward.
  kids[4]->SetActive(true);  // switched on where it stands, among the free ones
  check("one on in the middle");
  kids[4]->SetParent(other);
  check("moved away");
  // Switched on before it leaves and returns, so the pool gains an active child with no SetActive
  // call made while it is back there.
  kids[0]->SetActive(true);
  kids[0]->SetParent(other);
  kids[0]->SetParent(pool);
  check("moved back on");
  world.Destroy(kids[2]);
  // The check waits until a frame has run after Destroy; nothing is claimed about the index in
  // between.
  world.Frame();
  check("destroyed");
}
