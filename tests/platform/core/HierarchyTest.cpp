/*
 * Checks the object tree of a World: the order of siblings, how switching an object off reaches
 * its descendants, lookup by path, and how positions and rotations combine from parent to child.
 * The last test sends messages by name to the components of one object. Each test builds its own
 * World, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"

using namespace Engine;

namespace {
// Joins the children's names in sibling order, so one-letter names give a string such as "bcda".
std::string Order(const GameObject* parent) {
  std::string s;
  for (size_t i = 0; i < parent->ChildCount(); ++i) s += parent->Child(i)->name;
  return s;
}
}  // namespace

TEST(Hierarchy, SiblingMovesKeepTheRestInOrder) {
  World world;
  GameObject* pool = world.CreateObject("pool");
  for (const char* n : {"a", "b", "c", "d"}) world.CreateObject(n, pool);
  struct Case {
    const char* name;
    int to;
    const char* expected;
  };
  // The cases build on each other: each move starts from the order the previous one left,
  // beginning with "abcd". An index of -1 means last, and moving "c" to 2, where it already is,
  // changes nothing.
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
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_FALSE(c->ActiveInHierarchy());
  c->SetParent(a);
  EXPECT_TRUE(c->ActiveInHierarchy());
  c->SetParent(b);
  EXPECT_FALSE(c->ActiveInHierarchy());
  EXPECT_EQ(world.Find("a/b/c"), c);
  EXPECT_EQ(a->Find("b/c"), c);
  // A lookup does not search deeper levels by itself: "c" lies under "b" and needs the full path.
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
  // The child's (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2), then moved by the
  // parent's (1, 2) to (1, 4).
  Vector3 w = c->transform.Position();
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 4, 1e-5);
  EXPECT_NEAR(c->transform.Rotation(), 90, 1e-5);
  // The same steps undone: (-1, 2) less (1, 2) is (-2, 0), turned back it is (0, 2), and halved it
  // is (0, 1).
  c->transform.SetPosition({-1, 2, 0});
  EXPECT_NEAR(c->transform.localPosition.x, 0, 1e-5);
  EXPECT_NEAR(c->transform.localPosition.y, 1, 1e-5);
  // With true the object keeps its place in the world, so without a parent its local values become
  // the world ones.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform.localPosition.x, -1, 1e-5);
  EXPECT_NEAR(c->transform.localPosition.y, 2, 1e-5);
  EXPECT_NEAR(c->transform.Rotation(), 90, 1e-5);
}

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
