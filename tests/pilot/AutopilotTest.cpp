#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "pilot/Autopilot.h"
#include "platform/physics/Collider.h"
#include "shell/MessageNames.h"
#include "tests/gameplay/LevelFixture.h"

namespace {

// A stand-in enemy shot: flies straight and costs the ship a life on contact.
class StraightShot : public Engine::Component {
 public:
  Engine::Vector2 velocity;

 protected:
  void Update() override {
    transform->localPosition += Engine::Vector3(velocity * GetWorld().DeltaTime());
    if (transform->Position().y < -7.0f) gameObject->SetActive(false);
  }
  void OnTriggerEnter(Engine::Collider& other) override {
    if (other.gameObject->tag == "Player") other.gameObject->SendMessage(Qelto::Message::ShipHit);
  }
};

struct PilotLevel : leveltest::Game {
  PilotLevel() : leveltest::Game({}, {}, "desktop", true) {
    Enter(1);
    world().RunForGameTime(PlayerController::kShieldAfterLoading + 0.5f);
  }
  PlayerController& ship() { return *dynamic_cast<PlayerController*>(manager().ship); }
  Autopilot& AddPilot() {
    pilot = world().CreateObject("Autopilot")->AddComponent<Autopilot>();
    world().RunFor(0.2f);
    return *pilot;
  }
  void Shoot(Engine::Vector2 from, Engine::Vector2 velocity) {
    // On the play field, where the game's own shots fly.
    Engine::GameObject* o = world().CreateObject("Shot", GamePlay::Instance(world())->trnItems->Parent());
    o->transform.SetPosition(from);
    o->AddComponent<Engine::Collider>(
        Engine::ColliderDef{.shape = Engine::ColliderShape::Circle, .radius = 0.15f, .isTrigger = true});
    o->AddComponent<StraightShot>()->velocity = velocity;
  }
  // Shots aimed at the ship from the top of the field for `seconds` of game time. Returns how
  // long into the barrage the ship was first hit; past its end when it never was.
  double Barrage(float seconds, uint32_t seed) {
    Engine::Random aim(seed);
    const double start = world().Time();
    const double end = start + seconds;
    const int health = manager().health;
    double firstHit = end + 2.0;
    auto watch = [&] {
      if (manager().health < health) firstHit = std::min(firstHit, world().Time() - start);
    };
    while (world().Time() < end) {
      Engine::Vector2 from{aim.Range(-3.0f, 3.0f), 6.0f};
      Engine::Vector2 to(ship().transform->Position());
      Shoot(from, (to - from) / (to - from).Magnitude() * 6.0f);
      for (int i = 0; i < 21; ++i) {  // 0.35 s
        world().Frame();
        watch();
      }
    }
    for (int i = 0; i < 120; ++i) {  // 2 s for the last shots
      world().Frame();
      watch();
    }
    return firstHit;
  }
  Autopilot* pilot = nullptr;
};

}  // namespace

TEST(AutopilotTest, DodgesAimedShotsThatHitAShipHeldStill) {
  // Over a few barrages, each in worlds of their own: the pilot outlasts the still ship by far.
  // Cornered at the field's edge by the last shots it may still be hit once.
  double stillHits = 0.0, flownHits = 0.0;
  constexpr int kBarrages = 4;
  for (uint32_t seed = 1; seed <= kBarrages; ++seed) {
    PilotLevel still;
    const double stillHit = still.Barrage(4.0f, seed);
    EXPECT_LT(stillHit, 4.0) << "the barrage should hit a ship that does not move";
    stillHits += stillHit;
    PilotLevel flown;
    flown.AddPilot();
    flownHits += flown.Barrage(4.0f, seed);
    EXPECT_LE(flown.pilot->GetStats().deaths, 1);
  }
  EXPECT_GT(flownHits / kBarrages, stillHits / kBarrages + 1.0);
}

TEST(AutopilotTest, HoldsTheShipAtFullSpeedAndLetsGoForSlowMotionWhenCalm) {
  PilotLevel level;
  level.AddPilot();
  EXPECT_FLOAT_EQ(level.world().TimeScale(), 1.0f) << "the press on the ship ends the slow start";
  bool slow = false;
  for (int i = 0; i < 60 * 20 && !slow; ++i) {
    level.world().Frame();
    slow = level.world().TimeScale() == PlayerController::kSlowMotion;
  }
  EXPECT_TRUE(slow);
  EXPECT_GE(level.pilot->GetStats().slowMotions, 1);
}

TEST(AutopilotTest, FiresARocketThroughTheHudButtonWhenCrowded) {
  PilotLevel level;
  level.AddPilot();
  const int rockets = level.manager().rocket;
  ASSERT_GT(rockets, 0);
  for (int i = 0; i < 32; ++i) level.Shoot({-3.0f + 0.2f * static_cast<float>(i), 5.5f}, {0.0f, -0.2f});
  level.world().RunFor(1.0f);
  // These shots are not the game's, so the blast leaves them: the pilot may fire again.
  EXPECT_GE(level.pilot->GetStats().rockets, 1);
  EXPECT_EQ(level.manager().rocket, rockets - level.pilot->GetStats().rockets);
}

TEST(AutopilotTest, FliesToAPickup) {
  PilotLevel level;
  level.AddPilot();
  Engine::GameObject* item = level.world().CreateObject("Coin", GamePlay::Instance(level.world())->trnItems);
  item->transform.SetPosition({-2.5f, -2.0f});
  item->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = {0.4f, 0.4f}, .isTrigger = true});
  // A stand-in that nobody collects: it is enough that the ship reaches it.
  float nearest = 100.0f;
  for (int i = 0; i < 90; ++i) {
    level.world().Frame();
    nearest =
        std::min(nearest, Engine::Vector2::Distance(level.ship().transform->Position(), {-2.5f, -2.0f}));
  }
  EXPECT_LT(nearest, 0.3f);
}

// Stand-in birds that cannot be brought down stand in a row from wall to wall below the ship,
// the deadlock of a ship parked above a formation: the pilot breaks it with a rocket.
TEST(AutopilotTest, FiresARocketAboveAFlockThatBarsItsWayDown) {
  PilotLevel level;
  for (int i = 0; i < 7; ++i) {
    Engine::GameObject* bird =
        level.world().CreateObject("Bird", GamePlay::Instance(level.world())->trnItems->Parent());
    bird->tag = "Enemy";
    bird->transform.SetPosition({-2.4f + 0.8f * static_cast<float>(i), 3.8f});
    bird->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = {0.6f, 0.5f}, .isTrigger = true});
  }
  level.ship().transform->SetPosition({-3.05f, 4.9f});
  level.AddPilot();
  const double start = level.world().Time();
  while (level.pilot->GetStats().rockets == 0 && level.world().Time() - start < 8.0) level.world().Frame();
  EXPECT_GE(level.pilot->GetStats().rockets, 1);
  EXPECT_LT(level.world().Time() - start, 6.0);
}
