#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

using namespace Engine;
using namespace Engine::PhysicsTestKit;

namespace {

class ContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ResetCounts();
    physics = world.AddSystem<PhysicsSystem>();
  }
  void TearDown() override { EXPECT_EQ(Log::ErrorCount(), 0); }

  World world;
  PhysicsSystem* physics = nullptr;
};

enum class Body { None, Dynamic, Kinematic };

struct ContactCase {
  const char* label;
  bool triggerA;
  Body bodyA;
  bool triggerB;
  Body bodyB;
  const char* expected;  // the kind both sides receive
};

void AddBody(GameObject* o, Body body) {
  if (body == Body::None) return;
  o->AddComponent<Rigidbody>(RigidbodyDef{
      .type = body == Body::Dynamic ? BodyType::Dynamic : BodyType::Kinematic, .gravityScale = 0.0f});
}

class ContactTable : public ContactTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTable, BothSidesReceiveOneBeginOfTheRightKind) {
  const ContactCase& c = GetParam();
  GameObject* a = Spawn(world, "A", {0.0f, 0.0f}, Circle(0.5f, c.triggerA));
  GameObject* b = Spawn(world, "B", {0.6f, 0.0f}, Circle(0.5f, c.triggerB));
  AddBody(a, c.bodyA);
  AddBody(b, c.bodyB);
  Steps(world, 3);
  std::string kind = c.expected;
  EXPECT_EQ(Rec(a).events, std::vector<std::string>{kind + ":B"});
  EXPECT_EQ(Rec(b).events, std::vector<std::string>{kind + ":A"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ContactTable,
    ::testing::Values(
        ContactCase{"TriggerTrigger", true, Body::None, true, Body::None, "trigger"},
        ContactCase{"TriggerSolid", true, Body::None, false, Body::None, "trigger"},
        ContactCase{"SolidTrigger", false, Body::None, true, Body::None, "trigger"},
        ContactCase{"SolidSolid", false, Body::None, false, Body::None, "collision"},
        ContactCase{"DynamicSolidStatic", false, Body::Dynamic, false, Body::None, "collision"},
        ContactCase{"DynamicTriggerSolid", true, Body::Dynamic, false, Body::None, "trigger"},
        ContactCase{"DynamicSolidTrigger", false, Body::Dynamic, true, Body::None, "trigger"},
        ContactCase{"KinematicKinematic", false, Body::Kinematic, false, Body::Kinematic, "collision"},
        ContactCase{"KinematicTriggers", true, Body::Kinematic, true, Body::Kinematic, "trigger"},
        ContactCase{"DynamicDynamic", false, Body::Dynamic, false, Body::Dynamic, "collision"}),
    [](const auto& info) { return std::string(info.param.label); });

// Moves its object along a straight line every frame, as shots and enemies do.
class Mover : public Component {
 public:
  explicit Mover(Vector2 velocity) : velocity_(velocity) {}

 protected:
  void Update() override { transform->localPosition += Vector3(velocity_ * GetWorld().DeltaTime()); }

 private:
  Vector2 velocity_;
};

TEST_F(ContactTest, TransformDrivenShotMeetsEnemyWithoutBodies) {
  GameObject* enemy = Spawn(world, "Enemy", {0.0f, 0.0f}, Box({0.6f, 0.6f}));
  GameObject* shot = Spawn(world, "Shot", {0.0f, -3.0f}, Circle(0.1f, true));
  shot->AddComponent<Mover>(Vector2{0.0f, 6.0f});

  world.RunForGameTime(0.3f);
  EXPECT_TRUE(Rec(shot).events.empty());
  EXPECT_TRUE(Rec(enemy).events.empty());

  world.RunForGameTime(0.4f);
  EXPECT_EQ(Rec(shot).events, std::vector<std::string>{"trigger:Enemy"});
  EXPECT_EQ(Rec(enemy).events, std::vector<std::string>{"trigger:Shot"});
}

TEST_F(ContactTest, BeginOncePerTouchAndAgainAfterSeparating) {
  GameObject* a = Spawn(world, "A", {0.0f, 0.0f}, Circle(0.5f, true));
  GameObject* b = Spawn(world, "B", {0.5f, 0.0f}, Box({1.0f, 1.0f}));
  Steps(world, 5);
  EXPECT_EQ(Rec(a).Count("trigger:B"), 1);
  EXPECT_EQ(physics->TouchingPairCount(), 1u);

  b->transform.localPosition = {3.0f, 0.0f, 0.0f};
  Steps(world, 2);
  EXPECT_EQ(physics->TouchingPairCount(), 0u);

  b->transform.localPosition = {0.2f, 0.0f, 0.0f};
  Steps(world, 5);
  EXPECT_EQ(Rec(a).Count("trigger:B"), 2);
  EXPECT_EQ(Rec(b).Count("trigger:A"), 2);
}

TEST_F(ContactTest, SwitchingAColliderOffEndsThePair) {
  GameObject* a = Spawn(world, "A", {0.0f, 0.0f}, Circle(0.5f, true));
  GameObject* b = Spawn(world, "B", {0.5f, 0.0f}, Circle(0.5f));
  Steps(world, 2);
  b->SetActive(false);
  EXPECT_EQ(physics->TouchingPairCount(), 0u);
  Steps(world, 2);
  b->SetActive(true);
  Steps(world, 2);
  EXPECT_EQ(Rec(a).Count("trigger:B"), 2);

  b->GetComponent<Collider>()->SetEnabled(false);
  Steps(world, 2);
  b->GetComponent<Collider>()->SetEnabled(true);
  Steps(world, 2);
  EXPECT_EQ(Rec(a).Count("trigger:B"), 3);
}

// Slots follow creation order, so the pair Bomb-Near is delivered before Bomb-Far.
TEST_F(ContactTest, NoDeliveryToAnObjectSwitchedOffEarlierInThePass) {
  GameObject* bomb = Spawn(world, "Bomb", {0.0f, 0.0f}, Circle(1.0f, true));
  GameObject* near = Spawn(world, "Near", {-0.8f, 0.0f}, Circle(0.3f));
  GameObject* far = Spawn(world, "Far", {0.8f, 0.0f}, Circle(0.3f));
  Rec(near).onEnter = [&](Collider&) { far->SetActive(false); };
  Steps(world, 2);
  EXPECT_EQ(Rec(bomb).events, std::vector<std::string>{"trigger:Near"});
  EXPECT_TRUE(Rec(far).events.empty());
}

TEST_F(ContactTest, ACallbackSwitchingTheOtherSideOffStopsItsOwnDelivery) {
  GameObject* shot = Spawn(world, "Shot", {0.0f, 0.0f}, Circle(0.2f, true));
  GameObject* enemy = Spawn(world, "Enemy", {0.1f, 0.0f}, Circle(0.4f));
  Rec(shot).onEnter = [&](Collider& other) { other.gameObject->SetActive(false); };
  Steps(world, 2);
  EXPECT_EQ(Rec(shot).events, std::vector<std::string>{"trigger:Enemy"});
  EXPECT_TRUE(Rec(enemy).events.empty());
}

TEST_F(ContactTest, LayerMatrixKeepsLayersApart) {
  physics->SetLayerCollision(3, 3, false);
  EXPECT_FALSE(physics->LayersCollide(3, 3));
  EXPECT_TRUE(physics->LayersCollide(3, 4));
  GameObject* a = Spawn(world, "A", {0.0f, 0.0f}, Circle(0.5f, true), 3);
  Spawn(world, "B", {0.1f, 0.0f}, Circle(0.5f, true), 3);
  Spawn(world, "C", {-0.1f, 0.0f}, Circle(0.5f, true), 4);
  Steps(world, 2);
  EXPECT_EQ(Rec(a).events, std::vector<std::string>{"trigger:C"});
}

TEST_F(ContactTest, CollidersOfOneObjectNeverTouchEachOther) {
  GameObject* a = Spawn(world, "A", {0.0f, 0.0f}, Circle(0.5f));
  a->AddComponent<Collider>(Box({1.0f, 1.0f}, true));
  Steps(world, 2);
  EXPECT_TRUE(Rec(a).events.empty());
  EXPECT_EQ(physics->TouchingPairCount(), 0u);
}

// Callbacks switch objects off, destroy them, reuse them and spawn many new colliders (enough
// to make the physics system grow its storage) while the pass is delivering.
TEST_F(ContactTest, CallbacksMayChangeTheWorldDuringDelivery) {
  std::vector<GameObject*> shots;
  for (int i = 0; i < 8; ++i)
    shots.push_back(Spawn(world, "Shot" + std::to_string(i), {0.05f * static_cast<float>(i), 0.0f},
                          Circle(0.1f, true), 1));
  physics->SetLayerCollision(1, 1, false);
  GameObject* enemy = Spawn(world, "Enemy", {0.0f, 0.0f}, Circle(0.5f));
  int spawned = 0;
  bool spawnDebris = true;
  Rec(enemy).onEnter = [&](Collider& other) {
    GameObject* shot = other.gameObject;
    if (shot->name.starts_with("Debris")) return;
    if (shot->name == "Shot0") {
      world.Destroy(shot);
    } else if (shot->name == "Shot1") {
      shot->SetActive(false);
      shot->SetActive(true);  // a pool handing the same object out again at once
    } else {
      shot->SetActive(false);
    }
    for (int k = 0; spawnDebris && k < 40; ++k) {
      GameObject* debris = Spawn(world, "Debris", {0.0f, 0.0f}, Circle(0.05f, true), 1);
      debris->GetComponent<Collider>()->SetTrigger(true);
      ++spawned;
    }
  };
  Steps(world, 1);
  EXPECT_EQ(spawned, 8 * 40);
  EXPECT_EQ(Rec(enemy).Count("trigger:Debris"), 0);
  spawnDebris = false;

  Steps(world, 1);
  // Every debris begins to touch in the next step; Shot1 came back and touches again.
  EXPECT_EQ(Rec(enemy).Count("trigger:Debris"), spawned);
  EXPECT_EQ(Rec(enemy).Count("trigger:Shot1"), 2);
  EXPECT_EQ(Rec(enemy).Count("trigger:Shot2"), 1);
  world.RunFrames(3);
  EXPECT_EQ(world.Find("Shot0"), nullptr);
}

TEST_F(ContactTest, ContactsWaitWhileTimeIsFrozen) {
  world.SetTimeScale(0.0f);
  GameObject* a = Spawn(world, "A", {0.0f, 0.0f}, Circle(0.5f, true));
  Spawn(world, "B", {0.1f, 0.0f}, Circle(0.5f));
  uint64_t before = physics->StepCount();
  world.RunFrames(30);
  EXPECT_EQ(physics->StepCount(), before);
  EXPECT_EQ(world.PhysicsStepsLastFrame(), 0);
  EXPECT_TRUE(Rec(a).events.empty());

  world.SetTimeScale(1.0f);
  Steps(world, 1);
  EXPECT_EQ(Rec(a).events, std::vector<std::string>{"trigger:B"});
}

}  // namespace
