/*
 * Checks when two colliders begin to touch, which kind of event both sides get, and what callbacks
 * may do in the meantime. Objects are spawned with a recorder that notes events as "kind:other
 * name". Overlaps are found and delivered within a physics step, so a test places its objects,
 * runs steps and then compares the recorded lists. A pair reports once when it begins and stays in
 * the set of touching pairs until it separates or one side is switched off. The last test replays
 * the same rules in a plain loop and compares the results after every step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "PhysicsTestKit.h"
#include "platform/core/Random.h"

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

// One row of the table: what each side is made of and the kind of event expected.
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
  // Gravity is off, so both circles stay where they were spawned until the first contact is found.
  o->AddComponent<Rigidbody>(RigidbodyDef{
      .type = body == Body::Dynamic ? BodyType::Dynamic : BodyType::Kinematic, .gravityScale = 0.0f});
}

class ContactTable : public ContactTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTable, BothSidesReceiveOneBeginOfTheRightKind) {
  const ContactCase& c = GetParam();
  GameObject* a = Spawn(world, "A", {0.0f, 0.0f}, Circle(0.5f, c.triggerA));
  // The centres are 0.6 apart and the radii add up to 1, so the two overlap from the start.
  GameObject* b = Spawn(world, "B", {0.6f, 0.0f}, Circle(0.5f, c.triggerB));
  AddBody(a, c.bodyA);
  AddBody(b, c.bodyB);
  Steps(world, 3);
  std::string kind = c.expected;
  // The whole list is compared, so a repeated begin over the three steps or an extra event of the
  // other kind fails too.
  EXPECT_EQ(Rec(a).events, std::vector<std::string>{kind + ":B"});
  EXPECT_EQ(Rec(b).events, std::vector<std::string>{kind + ":A"});
}

// The rows spell out the rule: one trigger in the pair is enough for "trigger", and only two solid
// colliders give "collision". The kind of body makes no difference, and a pair without any body is
// reported as well. Labels become test names, so they must be unique and hold no spaces.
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
  // Uses the frame's time step, so the distance covered depends on game time and not on the frame
  // rate.
  void Update() override { transform->localPosition += Vector3(velocity_ * GetWorld().DeltaTime()); }

 private:
  Vector2 velocity_;
};

TEST_F(ContactTest, TransformDrivenShotMeetsEnemyWithoutBodies) {
  GameObject* enemy = Spawn(world, "Enemy", {0.0f, 0.0f}, Box({0.6f, 0.6f}));
  GameObject* shot = Spawn(world, "Shot", {0.0f, -3.0f}, Circle(0.1f, true));
  shot->AddComponent<Mover>(Vector2{0.0f, 6.0f});

  // At 6 units per second the shot has gone 1.8 and is at y = -1.2. Its top is at -1.1, still
  // short of the enemy's lower side at -0.3.
  world.RunForGameTime(0.3f);
  EXPECT_TRUE(Rec(shot).events.empty());
  EXPECT_TRUE(Rec(enemy).events.empty());

  // After 0.7 s the shot is at about y = 1.2, beyond the enemy. It overlapped for many steps on
  // the way, yet each side must hold a single event.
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

  // Far enough to separate: the circle ends at 0.5 and the box now starts at 2.5.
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
  // No step has run since the switch, so the pair must be dropped at once and not at the next
  // search.
  EXPECT_EQ(physics->TouchingPairCount(), 0u);
  Steps(world, 2);
  b->SetActive(true);
  Steps(world, 2);
  // One begin from before the pause and one from after it.
  EXPECT_EQ(Rec(a).Count("trigger:B"), 2);

  // The same with the collider alone switched off while its object stays active, which adds a
  // third begin.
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
  // Near and Far do not reach each other, 1.6 apart with radii adding up to 0.6. Far's pair with
  // the bomb has been found by now, but its delivery must be dropped.
  Rec(near).onEnter = [&](Collider&) { far->SetActive(false); };
  Steps(world, 2);
  EXPECT_EQ(Rec(bomb).events, std::vector<std::string>{"trigger:Near"});
  EXPECT_TRUE(Rec(far).events.empty());
}

TEST_F(ContactTest, ACallbackSwitchingTheOtherSideOffStopsItsOwnDelivery) {
  GameObject* shot = Spawn(world, "Shot", {0.0f, 0.0f}, Circle(0.2f, true));
  GameObject* enemy = Spawn(world, "Enemy", {0.1f, 0.0f}, Circle(0.4f));
  // The shot is told first and switches the enemy off, so the second half of this same delivery
  // has to check again before it calls the enemy.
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
  // B and C both overlap A by position; only C's layer may meet layer 3.
  EXPECT_EQ(Rec(a).events, std::vector<std::string>{"trigger:C"});
}

TEST_F(ContactTest, CollidersOfOneObjectNeverTouchEachOther) {
  GameObject* a = Spawn(world, "A", {0.0f, 0.0f}, Circle(0.5f));
  // Covers the circle almost exactly, so only the shared owner keeps the two apart.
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
  // Shots and debris share layer 1 and ignore one another, so every pair in this test includes the
  // enemy.
  physics->SetLayerCollision(1, 1, false);
  GameObject* enemy = Spawn(world, "Enemy", {0.0f, 0.0f}, Circle(0.5f));
  int spawned = 0;
  bool spawnDebris = true;
  Rec(enemy).onEnter = [&](Collider& other) {
    GameObject* shot = other.gameObject;
    // Debris must stay as it is, since its begins are counted against the number spawned.
    if (shot->name.starts_with("Debris")) return;
    if (shot->name == "Shot0") {
      world.Destroy(shot);
    } else if (shot->name == "Shot1") {
      shot->SetActive(false);
      shot->SetActive(true);  // a pool handing the same object out again at once
    } else {
      shot->SetActive(false);
    }
    // With the flag set, each of the eight shots leaves 40 pieces behind, 320 in all within one
    // step.
    for (int k = 0; spawnDebris && k < 40; ++k) {
      GameObject* debris = Spawn(world, "Debris", {0.0f, 0.0f}, Circle(0.05f, true), 1);
      debris->GetComponent<Collider>()->SetTrigger(true);
      ++spawned;
    }
  };
  Steps(world, 1);
  // The full number shows that all eight shots were delivered, although the callbacks were
  // changing the world between them.
  EXPECT_EQ(spawned, 8 * 40);
  // The new pieces overlap the enemy already but are not part of the pass in progress; they have
  // to wait for the next step.
  EXPECT_EQ(Rec(enemy).Count("trigger:Debris"), 0);
  // Shot1 begins again in the next step, and its callback must not add pieces while they are being
  // counted.
  spawnDebris = false;

  Steps(world, 1);
  // Every debris begins to touch in the next step; Shot1 came back and touches again.
  EXPECT_EQ(Rec(enemy).Count("trigger:Debris"), spawned);
  // Going off and on ended its old pair, so it counts as a new touch. Shot2 stayed off and keeps
  // its single begin.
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
  // The objects have overlapped since they were spawned; the first step after the freeze finds
  // them.
  Steps(world, 1);
  EXPECT_EQ(Rec(a).events, std::vector<std::string>{"trigger:B"});
}

}  // namespace

// Contacts are found where the colliders are at each step, not along the way: a shot fast
// enough to jump over an enemy between two steps does not touch it, and one that lands inside
// it does.
TEST_F(ContactTest, AFastShotTouchesWhereItIsAtEachStep) {
  GameObject* enemy = Spawn(world, "Enemy", {0.0f, 0.0f}, Circle(0.3f, true));
  GameObject* shot = Spawn(world, "Shot", {0.0f, -1.0f}, Circle(0.1f, true));
  Steps(world, 1);
  shot->transform.localPosition = {0.0f, 1.0f, 0.0f};  // past the enemy in one step
  Steps(world, 1);
  EXPECT_TRUE(Rec(enemy).events.empty());
  EXPECT_EQ(physics->TouchingPairCount(), 0u);

  // The distance is 0.2 and the radii add up to 0.4, so this step finds them overlapping.
  shot->transform.localPosition = {0.0f, -0.2f, 0.0f};  // back, and into it
  Steps(world, 1);
  EXPECT_EQ(Rec(enemy).events, std::vector<std::string>{"trigger:Shot"});
  shot->transform.localPosition = {0.0f, 0.2f, 0.0f};  // through to its other side: still touching
  Steps(world, 3);
  // The shot crossed the enemy's centre between two steps but overlapped at both, so the pair goes
  // on and no second begin is sent.
  EXPECT_EQ(Rec(enemy).events.size(), 1u);
  EXPECT_EQ(physics->TouchingPairCount(), 1u);
}

// Many circles moving, stopping, jumping across the screen, switching off and on and being
// replaced, checked step by step against a plain loop over every pair. Positions and radii
// are multiples of 1/64, so the plain loop's sums are exact and agree at the very edge.
TEST_F(ContactTest, TouchingPairsMatchAPlainLoopWhileEverythingMoves) {
  struct Ball {
    GameObject* object;
    // A replacement gets a new number, so its pairs are never mistaken for those of the ball it
    // replaced.
    int id;
    float radius;
    Vector2 step;  // distance moved each physics step
  };
  constexpr float kGrid = 1.0f / 64.0f;
  // The fixed seed gives the same scene on every run, so a failing step can be repeated.
  Random random(7);
  // Turns the limits into whole grid units and draws between them. For 0.05 and 0.6 these are 3.2
  // and 38.4, cut to 3 and 38, so a radius starts at 3/64.
  auto onGrid = [&](float lo, float hi) {
    return kGrid *
           static_cast<float>(random.Range(static_cast<int>(lo / kGrid), static_cast<int>(hi / kGrid)));
  };
  // One pair of layers is kept apart, so the comparison covers the layer rule as well.
  physics->SetLayerCollision(1, 2, false);
  int nextId = 0;
  size_t delivered = 0;
  auto make = [&] {
    float radius = onGrid(0.05f, 0.6f);
    int layer = random.Range(0, 3);
    GameObject* o = Spawn(world, "C" + std::to_string(nextId), {onGrid(-4.0f, 4.0f), onGrid(-7.0f, 7.0f)},
                          Circle(radius, random.Range(0, 4) != 0), layer);
    // Both sides of a pair have this callback, so one begin adds two.
    Rec(o).onEnter = [&delivered](Collider&) { ++delivered; };
    Vector2 step = random.Range(0, 4) == 0 ? Vector2{} : Vector2{onGrid(-0.2f, 0.2f), onGrid(-0.3f, 0.3f)};
    return Ball{o, nextId++, radius, step};
  };
  std::vector<Ball> balls;
  for (int i = 0; i < 120; ++i) balls.push_back(make());

  // The overlapping pairs of the previous and the current step, as sorted lists of ids.
  std::vector<std::pair<int, int>> before, now;
  size_t begins = 0;
  for (int s = 0; s < 150; ++s) {
    for (Ball& b : balls) {
      // Refers into the current object's transform, so it must not be used once the ball has been
      // replaced below.
      Vector3& p = b.object->transform.localPosition;
      // One roll decides the ball's fate: below 3 it switches off or on, 3 and 4 make it jump, 5
      // replaces it, and the rest move it.
      int roll = random.Range(0, 100);
      if (roll < 3) {
        b.object->SetActive(!b.object->ActiveSelf());
      } else if (roll < 5) {
        p = {onGrid(-4.0f, 4.0f), onGrid(-7.0f, 7.0f), 0.0f};  // a jump reorders the sweep
      } else if (roll < 6) {
        b.object->SetActive(false);  // out of every contact at once, gone at the frame's end
        world.Destroy(b.object);
        b = make();  // may take the freed slot
      } else {
        p += Vector3(b.step);
        // The ball turns round after crossing an edge, so it may lie slightly outside for a step.
        if (p.x < -4.0f || p.x > 4.0f) b.step.x = -b.step.x;
        if (p.y < -7.0f || p.y > 7.0f) b.step.y = -b.step.y;
      }
    }
    now.clear();
    // The loop runs after all the moves and before the physics step. None of the objects has a
    // body, so the step sees the same positions.
    for (size_t i = 0; i < balls.size(); ++i)
      for (size_t j = i + 1; j < balls.size(); ++j) {
        const Ball& a = balls[i];
        const Ball& b = balls[j];
        if (!a.object->ActiveInHierarchy() || !b.object->ActiveInHierarchy()) continue;
        if (!physics->LayersCollide(a.object->layer, b.object->layer)) continue;
        Vector3 d = a.object->transform.localPosition - b.object->transform.localPosition;
        float r = a.radius + b.radius;
        // Squares are compared, which needs no root and keeps the sums exact. Circles that only
        // meet at the edge do not count as touching. The smaller id goes first, so a pair looks
        // the same wherever its balls stand in the list.
        if (d.x * d.x + d.y * d.y < r * r) now.emplace_back(std::min(a.id, b.id), std::max(a.id, b.id));
      }
    std::sort(now.begin(), now.end());
    // A pair that was not there in the previous step is a begin. The search needs sorted lists,
    // which is why the list is sorted first and kept for the next round.
    for (const auto& pair : now) begins += !std::binary_search(before.begin(), before.end(), pair);
    before = now;

    Steps(world, 1);
    ASSERT_EQ(physics->TouchingPairCount(), now.size()) << "step " << s;
    ASSERT_EQ(delivered, 2 * begins) << "step " << s;  // each begin reaches both sides once
  }
  EXPECT_GT(begins, 100u);  // the scene really does keep meeting
}
