#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestKit.h"

using namespace Engine;
using namespace Engine::PhysicsTestKit;

namespace {

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ResetCounts();
    physics = world.AddSystem<PhysicsSystem>();
  }

  std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders) names.push_back(c->gameObject->name);
    return names;
  }

  World world;
  PhysicsSystem* physics = nullptr;
};

TEST_F(QueryTest, RaycastReportsTheNearestHitOnTheMaskedLayers) {
  Spawn(world, "Far", {6.0f, 0.0f}, Box({1.0f, 1.0f}), 1);
  Spawn(world, "Near", {2.0f, 0.0f}, Box({1.0f, 1.0f}), 1);
  Spawn(world, "Middle", {4.0f, 0.0f}, Circle(0.5f, true), 2);
  Steps(world, 1);

  auto hit = physics->Raycast({0.0f, 0.0f}, {1.0f, 0.0f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject->name, "Near");
  EXPECT_NEAR(hit->point.x, 1.5f, 1e-4f);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);

  hit = physics->Raycast({0.0f, 0.0f}, {3.0f, 0.0f}, 10.0f, LayerBit(2));  // triggers count too
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject->name, "Middle");
  EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);

  hit = physics->Raycast({10.0f, 0.0f}, {-1.0f, 0.0f}, 100.0f, LayerBit(1));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject->name, "Far");
  EXPECT_NEAR(hit->normal.x, 1.0f, 1e-4f);

  EXPECT_FALSE(physics->Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 1.0f));  // too short
  EXPECT_FALSE(physics->Raycast({0.0f, 0.0f}, {0.0f, 1.0f}));        // misses all
  EXPECT_FALSE(physics->Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, LayerBit(5)));
  EXPECT_FALSE(physics->Raycast({0.0f, 0.0f}, {0.0f, 0.0f}));

  // A ray starting inside a collider passes out of it to the next one.
  hit = physics->Raycast({2.0f, 0.0f}, {1.0f, 0.0f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject->name, "Middle");
}

TEST_F(QueryTest, OverlapBoxFindsEveryColliderItTouches) {
  Spawn(world, "A", {0.0f, 0.0f}, Circle(0.3f), 1);
  Spawn(world, "B", {1.0f, 1.0f}, Box({0.2f, 0.2f}, true), 2);
  Spawn(world, "C", {3.0f, 0.0f}, Circle(0.3f), 1);
  Spawn(world, "D", {-1.2f, 0.0f}, Box({0.4f, 0.4f}), 1);
  Steps(world, 1);

  std::vector<Collider*> found;
  EXPECT_EQ(physics->OverlapBox({0.5f, 0.5f}, {2.0f, 2.0f}, 0.0f, kAllLayers, found), 2u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"A", "B"}));

  physics->OverlapBox({0.5f, 0.5f}, {2.0f, 2.0f}, 0.0f, LayerBit(1), found);
  EXPECT_EQ(Names(found), std::vector<std::string>{"A"});

  // A long thin box turned by 90 degrees reaches up, not sideways.
  physics->OverlapBox({0.0f, 0.0f}, {4.0f, 0.2f}, 90.0f, kAllLayers, found);
  EXPECT_EQ(Names(found), std::vector<std::string>{"A"});
  physics->OverlapBox({0.0f, 0.0f}, {4.0f, 0.2f}, 0.0f, kAllLayers, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"A", "D"}));

  EXPECT_EQ(physics->OverlapBox({10.0f, 10.0f}, {1.0f, 1.0f}, 0.0f, kAllLayers, found), 0u);
  EXPECT_TRUE(found.empty());
}

TEST_F(QueryTest, OverlapPointPicksTheTopMost) {
  GameObject* back = Spawn(world, "Back", {0.0f, 0.0f}, Box({2.0f, 2.0f}));
  GameObject* front = Spawn(world, "Front", {0.5f, 0.0f}, Circle(0.6f, true), 3);
  Steps(world, 1);

  EXPECT_EQ(physics->OverlapPoint({0.5f, 0.0f}), front->GetComponent<Collider>());  // enabled last
  EXPECT_EQ(physics->OverlapPoint({-0.8f, 0.0f}), back->GetComponent<Collider>());
  EXPECT_EQ(physics->OverlapPoint({0.5f, 0.0f}, LayerBit(0)), back->GetComponent<Collider>());
  EXPECT_EQ(physics->OverlapPoint({5.0f, 0.0f}), nullptr);

  back->transform.localPosition.z = -1.0f;  // nearer the camera wins over order
  Steps(world, 1);
  EXPECT_EQ(physics->OverlapPoint({0.5f, 0.0f}), back->GetComponent<Collider>());

  back->SetActive(false);
  EXPECT_EQ(physics->OverlapPoint({-0.8f, 0.0f}), nullptr);
}

TEST_F(QueryTest, ShapesFollowPositionRotationAndScaleOfTheHierarchy) {
  GameObject* parent = world.CreateObject("Parent");
  parent->transform.localPosition = {2.0f, 0.0f, 0.0f};
  parent->transform.localScale = {2.0f, 2.0f, 1.0f};
  GameObject* child = world.CreateObject("Child", parent);
  child->transform.localPosition = {1.0f, 0.0f, 0.0f};  // world x = 4
  child->transform.localRotation = 45.0f;
  child->AddComponent<Collider>(ColliderDef{.size = {1.0f, 0.2f}, .offset = {0.25f, 0.0f}});
  Steps(world, 1);

  // The box is 2 x 0.4 in the world, centred 0.5 along its 45-degree axis from x = 4.
  Vector2 axis = Rotate({1.0f, 0.0f}, 45.0f);
  Vector2 center = Vector2{4.0f, 0.0f} + axis * 0.5f;
  EXPECT_NE(physics->OverlapPoint(center + axis * 0.9f), nullptr);
  EXPECT_EQ(physics->OverlapPoint(center + Rotate(axis, 90.0f) * 0.3f), nullptr);
  EXPECT_EQ(physics->OverlapPoint({4.9f, 0.0f}), nullptr);

  parent->transform.localScale = {0.0f, 0.0f, 1.0f};  // scaled to nothing: touches nothing
  Steps(world, 1);
  EXPECT_EQ(physics->OverlapPoint(center), nullptr);
  EXPECT_EQ(Log::ErrorCount(), 0);
}

// Contacts are found without the query tree, so the queries must still see each collider
// where the latest step left it: moved, turned, and turned back.
TEST_F(QueryTest, QueriesFollowCollidersThatMoveAndTurnBetweenSteps) {
  GameObject* bar = Spawn(world, "Bar", {0.0f, 0.0f}, Box({4.0f, 0.2f}));
  Steps(world, 1);
  std::vector<Collider*> found;
  struct Pose {
    Vector2 position;
    float rotation;
    Vector2 inside;   // a point the bar covers in this pose
    Vector2 outside;  // a point it covered in the pose before, and no longer does
    float hitX;       // where a ray from the left through `inside` meets the bar
  };
  const Pose poses[] = {
      {{3.0f, 1.0f}, 0.0f, {4.5f, 1.0f}, {0.0f, 0.0f}, 1.0f},
      {{3.0f, 1.0f}, 90.0f, {3.0f, 2.5f}, {4.5f, 1.0f}, 2.9f},
      {{3.0f, 1.0f}, 0.0f, {4.5f, 1.0f}, {3.0f, 2.5f}, 1.0f},
  };
  for (const Pose& pose : poses) {
    bar->transform.localPosition = pose.position;
    bar->transform.localRotation = pose.rotation;
    Steps(world, 1);
    EXPECT_NE(physics->OverlapPoint(pose.inside), nullptr) << pose.rotation;
    EXPECT_EQ(physics->OverlapPoint(pose.outside), nullptr) << pose.rotation;
    EXPECT_EQ(physics->OverlapBox(pose.inside, {0.1f, 0.1f}, 0.0f, kAllLayers, found), 1u);
    EXPECT_EQ(physics->OverlapBox(pose.outside, {0.1f, 0.1f}, 0.0f, kAllLayers, found), 0u);
    auto hit = physics->Raycast(pose.inside - Vector2{5.0f, 0.0f}, {1.0f, 0.0f});
    ASSERT_TRUE(hit) << pose.rotation;
    EXPECT_NEAR(hit->point.x, pose.hitX, 0.02f) << pose.rotation;  // polygons keep a thin skin
  }
}

TEST_F(QueryTest, QueriesSeeAColliderSpawnedThisFrameAndPolygons) {
  GameObject* tri = Spawn(world, "Tri", {1.0f, 1.0f},
                          ColliderDef{.shape = ColliderShape::Polygon, .points = {{0, 0}, {1, 0}, {0, 1}}});
  EXPECT_EQ(physics->OverlapPoint({1.2f, 1.2f}), tri->GetComponent<Collider>());
  EXPECT_EQ(physics->OverlapPoint({1.8f, 1.8f}), nullptr);

  // A moved collider is seen once the colliders are brought to their transforms.
  tri->transform.localPosition = {5.0f, 5.0f, 0.0f};
  physics->SyncTransforms();
  EXPECT_EQ(physics->OverlapPoint({5.2f, 5.2f}), tri->GetComponent<Collider>());
  EXPECT_EQ(Log::ErrorCount(), 0);
}

// A component that moves its object during the frame, after the physics step, and asks
// the physics where things are both before and after the move.
class MoveThenLook : public Component {
 public:
  GameObject* target = nullptr;
  Vector2 to;
  Collider* before = nullptr;
  Collider* after = nullptr;
  std::vector<Collider*> found;

 protected:
  void Update() override {
    auto* physics = GetWorld().GetSystem<PhysicsSystem>();
    before = physics->OverlapPoint(to);
    target->transform.localPosition = to;
    after = physics->OverlapPoint(to);
    physics->OverlapBox(to, {0.2f, 0.2f}, 0.0f, kAllLayers, found);
  }
};

TEST_F(QueryTest, EveryQuerySeesCollidersWhereTheirTransformsAreNow) {
  // The parent moves too: a child's collider follows its parent between two queries.
  GameObject* holder = world.CreateObject("Holder");
  GameObject* mover = Spawn(world, "Mover", {0.0f, 0.0f}, Circle(0.5f, true));
  mover->SetParent(holder);
  auto* looker = world.CreateObject("Looker")->AddComponent<MoveThenLook>();
  looker->target = mover;
  looker->to = {3.0f, 0.0f};
  Steps(world, 2);
  world.Frame();
  EXPECT_EQ(looker->after, mover->GetComponent<Collider>());
  EXPECT_EQ(looker->found.size(), 1u);

  looker->to = {-3.0f, 2.0f};
  world.Frame();
  EXPECT_EQ(looker->before, nullptr) << "the mover was still at its old place when the frame began";
  EXPECT_EQ(looker->after, mover->GetComponent<Collider>());

  holder->transform.localPosition = {10.0f, 0.0f, 0.0f};
  EXPECT_EQ(physics->OverlapPoint({7.0f, 2.0f}), mover->GetComponent<Collider>());
  auto hit = physics->Raycast({7.0f, -5.0f}, {0.0f, 1.0f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, mover->GetComponent<Collider>());
}

// Between two queries, with no step between them, a collider is seen where any change of its
// object or of an object above it puts it, and where nothing changed it stays found.
TEST_F(QueryTest, QueriesSeeEveryChangeAboveAColliderAndItsLayer) {
  GameObject* root = world.CreateObject("Root");
  GameObject* arm = world.CreateObject("Arm", root);
  GameObject* other = world.CreateObject("Other");
  other->transform.localPosition = {-6.0f, -6.0f, 0.0f};
  arm->transform.localPosition = {1.0f, 0.0f, 0.0f};
  GameObject* tip = world.CreateObject("Tip", arm);
  tip->transform.localPosition = {1.0f, 0.0f, 0.0f};
  tip->layer = 1;
  auto* collider = tip->AddComponent<Collider>(Circle(0.2f));
  // More parents than the physics keeps frames for, so some share a place and push each other out.
  std::vector<GameObject*> children;
  for (int i = 0; i < 100; ++i) {
    GameObject* parent = world.CreateObject("Parent");
    parent->transform.localPosition = {20.0f + static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f};
    GameObject* child = world.CreateObject("Child", parent);
    child->AddComponent<Collider>(Circle(0.2f));
    children.push_back(child);
  }
  Steps(world, 1);

  auto seenAfter = [&](const char* what, auto change) {
    const Vector3 before = tip->transform.Position();
    change();
    const Vector3 now = tip->transform.Position();
    EXPECT_EQ(physics->OverlapPoint(now), collider) << what;
    EXPECT_GT(Vector3::Distance(now, before), 0.5f) << what;
    EXPECT_EQ(physics->OverlapPoint(before), nullptr) << what;
    EXPECT_EQ(physics->OverlapPoint(now, LayerBit(0)), nullptr) << what;
  };
  seenAfter("the root moves", [&] { root->transform.localPosition = {5.0f, 0.0f, 0.0f}; });
  seenAfter("the arm turns", [&] { arm->transform.localRotation = 90.0f; });
  seenAfter("the root grows", [&] { root->transform.localScale = {2.0f, 2.0f, 1.0f}; });
  seenAfter("the tip moves", [&] { tip->transform.localPosition = {0.5f, 1.0f, 0.0f}; });
  seenAfter("the tip changes parent", [&] { tip->SetParent(other); });
  seenAfter("the tip goes back", [&] { tip->SetParent(arm); });
  GameObject* flag = Spawn(world, "Flag", {-10.0f, 0.0f}, Circle(0.2f), 1);
  EXPECT_EQ(physics->OverlapPoint({-10.0f, 0.0f}, LayerBit(1)), flag->GetComponent<Collider>());
  flag->layer = 2;
  EXPECT_EQ(physics->OverlapPoint({-10.0f, 0.0f}, LayerBit(1)), nullptr);
  EXPECT_EQ(physics->OverlapPoint({-10.0f, 0.0f}, LayerBit(2)), flag->GetComponent<Collider>());

  for (GameObject* child : children) child->Parent()->transform.localPosition.y += 30.0f;
  for (int i = 0; i < 100; i += 3)
    children[static_cast<size_t>(i)]->Parent()->transform.localPosition.y -= 30.0f;
  for (size_t i = 0; i < children.size(); ++i) {
    const Vector3 at = children[i]->transform.Position();
    EXPECT_EQ(physics->OverlapPoint(at), children[i]->GetComponent<Collider>()) << i;
    EXPECT_EQ(physics->OverlapPoint(at + Vector3(0.0f, i % 3 == 0 ? 30.0f : -30.0f, 0.0f)), nullptr) << i;
  }
}

// Box queries settle clear cases without Box2D's distance test; at and around the edge of every
// side and corner, turned or not, they must answer exactly as that test does.
TEST_F(QueryTest, OverlapBoxAnswersAsBox2DsExactTestAtEveryEdge) {
  struct Shape {
    ColliderDef def;
    float degrees;  // of the collider's object
  };
  const Shape shapes[] = {
      {Circle(0.1f), 0.0f}, {Circle(2e-4f), 0.0f}, {Box({0.3f, 0.2f}), 0.0f}, {Box({0.3f, 0.2f}), 20.0f}};
  const Vector2 center{0.5f, -0.25f}, size{1.2f, 0.8f};
  // From the edge inwards and outwards, past the margin the shortcut keeps (about 4e-4 here). Within
  // Box2D's own tolerance of the edge (about 1e-6) the box scan before either test counts a shape
  // as apart, so the answers are compared from 1e-5 on.
  const float deltas[] = {1e-5f, 1e-4f, 3e-4f, 5e-4f, 1e-3f, 1e-2f};
  b2PolygonShape query;
  query.SetAsBox(0.5f * size.x, 0.5f * size.y);
  query.m_radius = 0.0f;
  std::vector<Collider*> found;
  int cases = 0, agreed = 0;
  for (const Shape& shape : shapes) {
    GameObject* o = Spawn(world, "Probe", center, shape.def);
    o->transform.localRotation = shape.degrees;
    Steps(world, 1);
    b2CircleShape circle;
    circle.m_radius = shape.def.radius;
    b2PolygonShape box;
    box.SetAsBox(0.5f * shape.def.size.x, 0.5f * shape.def.size.y);
    const b2Shape* own =
        shape.def.shape == ColliderShape::Circle ? static_cast<const b2Shape*>(&circle) : &box;
    for (float angle : {0.0f, 30.0f, 90.0f}) {
      const b2Transform xfQuery({center.x, center.y}, b2Rot(angle * kDegToRad));
      auto exact = [&](Vector2 at) {
        const b2Transform xfOwn({at.x, at.y}, b2Rot(shape.degrees * kDegToRad));
        return b2TestOverlap(&query, 0, own, 0, xfQuery, xfOwn);
      };
      for (int k = 0; k < 24; ++k) {
        const Vector2 dir = Rotate({1.0f, 0.0f}, 15.0f * static_cast<float>(k));
        float in = 0.0f, out = 5.0f;  // the edge along dir lies between
        for (int i = 0; i < 60; ++i) {
          const float mid = 0.5f * (in + out);
          (exact(center + dir * mid) ? in : out) = mid;
        }
        for (float delta : deltas)
          for (float t : {in - delta, out + delta}) {
            const Vector2 at = center + dir * t;
            o->transform.localPosition = at;
            const bool overlaps = physics->OverlapBox(center, size, angle, kAllLayers, found) == 1;
            ++cases;
            agreed += overlaps == exact(at);
          }
      }
    }
    o->SetActive(false);
  }
  EXPECT_EQ(agreed, cases);
}

TEST_F(QueryTest, RayTiesGoToTheColliderRegisteredFirstWhateverItsSlot) {
  // Free slots are handed out last-freed first, so the later collider can sit in the lower slot.
  for (bool swapSlots : {false, true}) {
    GameObject* a = Spawn(world, "Filler1", {20.0f, 0.0f}, Box({1.0f, 1.0f}));
    GameObject* b = Spawn(world, "Filler2", {22.0f, 0.0f}, Box({1.0f, 1.0f}));
    world.Destroy(swapSlots ? a : b);
    world.Destroy(swapSlots ? b : a);
    world.Frame();
    GameObject* first = Spawn(world, "First", {2.0f, 0.0f}, Box({1.0f, 1.0f}));
    GameObject* second = Spawn(world, "Second", {2.0f, 0.0f}, Box({1.0f, 1.0f}));
    for (int i = 0; i < 3; ++i) {
      auto hit = physics->Raycast({0.0f, 0.0f}, {1.0f, 0.0f});
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->collider->gameObject, first) << swapSlots;
      world.Frame();
    }
    world.Destroy(first);
    world.Destroy(second);
    world.Frame();
  }
}

TEST_F(QueryTest, MalformedShapesAreReportedAndTouchNothing) {
  struct BadCase {
    const char* field;
    ColliderDef def;
  };
  const BadCase cases[] = {
      {"points", {.shape = ColliderShape::Polygon, .points = {{0, 0}, {1, 0}}}},
      {"points", {.shape = ColliderShape::Polygon, .points = {{0, 0}, {1, 1}, {2, 2}}}},
      {"radius", {.shape = ColliderShape::Circle, .radius = -1.0f}},
      {"size", {.size = {-1.0f, 1.0f}}},
  };
  Spawn(world, "Probe", {0.0f, 0.0f}, Circle(2.0f, true));
  for (const BadCase& c : cases) {
    std::string message;
    Log::SetSink([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) message = std::string(text);
    });
    GameObject* bad = Spawn(world, "Bad", {0.0f, 0.0f}, c.def);
    Steps(world, 2);
    Log::SetSink({});
    EXPECT_NE(message.find("'Bad'"), std::string::npos) << message;
    EXPECT_NE(message.find(c.field), std::string::npos) << message;
    EXPECT_TRUE(Rec(bad).events.empty());
    EXPECT_EQ(physics->OverlapPoint({0.0f, 0.0f}), world.Find("Probe")->GetComponent<Collider>());
    bad->SetActive(false);
  }
}

TEST_F(QueryTest, AColliderWithoutAPhysicsSystemWarnsOnce) {
  World bare;
  GameObject* o = bare.CreateObject("Lonely");
  auto* collider = o->AddComponent<Collider>();
  o->SetActive(false);
  o->SetActive(true);
  bare.RunFrames(3);
  EXPECT_FALSE(collider->IsRegistered());
  EXPECT_EQ(Log::WarningCount(), 1);
}

}  // namespace
