// The homing missile: its turn rate grows through the flight, it reaches a still ship and hits
// it once, its fuse ends a flight that misses, and the Disable event frees it for the pool.
#include <gtest/gtest.h>

#include "enemies/BulletEnemy12.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenSystem.h"
#include "scene/BossTemplates.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/MessageNames.h"

namespace {

// Flies homing missiles from the shipped template at a ship that the tests hold in place, and
// watches turn rate, position, active state and hits. The fixture registers the templates, builds
// the ship, lets one frame pass and stops its entry glide. Launch then instantiates a missile
// under a shared container and calls Init, which begins the flight. A flight ends by a hit, by the
// fuse or by being hidden, and isMove is false afterwards. Whether isMove is still set when Init
// is called again decides between continuing with the grown turn rate and starting afresh, which
// several tests rely on.
class HitCounter : public Engine::Component {
 public:
  HitCounter() {
    Handle(Qelto::Message::ShipHit, [this] { ++hits; });
  }
  int hits = 0;
};

class MissileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetQuiet(true);
    ASSERT_TRUE(RegisterBossTemplates(world));
    ship = world.CreateObject("Ship");
    ship->tag = "Player";
    ship->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = {0.6f, 0.6f}});
    ship->AddComponent<PlayerController>();
    counter = ship->AddComponent<HitCounter>();
    world.Frame();  // the ship starts and glides in; the tests hold it still
    // Has to follow the frame above, because the glide begins there. A glide left running would
    // move the ship away from where PlaceShip puts it.
    world.GetSystem<Engine::TweenSystem>()->Kill(*ship);
    PlaceShip({0, -4, 0});
    container = world.CreateObject("Missiles");
  }

  void PlaceShip(Engine::Vector3 at) { ship->transform.SetPosition(at); }

  // Init follows Instantiate directly, with no frame between, so a test can change the speed or
  // read the turn rate before the missile has moved.
  BulletEnemy12* Launch(Engine::Vector3 from) {
    Engine::GameObject* object = world.Instantiate("BulletEnemy12", container);
    auto* missile = object->GetComponent<BulletEnemy12>();
    missile->Init(from);
    return missile;
  }

  Engine::Runtime runtime;
  Engine::World& world = runtime.GetWorld();
  Engine::GameObject* ship = nullptr;
  Engine::GameObject* container = nullptr;
  HitCounter* counter = nullptr;
};

TEST_F(MissileTest, TheTurnRateGrowsFasterAndFasterUpToItsLimit) {
  PlaceShip({3.5f, -6, 0});
  BulletEnemy12* missile = Launch({-3, 6, 0});
  EXPECT_FLOAT_EQ(missile->Turn(), BulletEnemy12::kStartTurn);
  // After k physics steps of 0.02 s the rate has grown by 0.0004 * 50 * (1 + 2 + ... + k). The
  // first frame's step comes before the new missile starts.
  int steps = -1;
  while (missile->Turn() < BulletEnemy12::kMaxTurn && steps < 200) {
    world.Frame();
    // A frame may run no physics step or several, so steps are counted from the world and not
    // taken as one per frame.
    steps += world.PhysicsStepsLastFrame();
    const float k = static_cast<float>(steps);
    // The sum 1 + 2 + ... + k is k(k + 1) / 2, which turns 0.0004 * 50 into the factor 0.01. The
    // tolerance widens with k because rounding errors add up over the steps.
    EXPECT_NEAR(missile->Turn(), 2.5f + 0.01f * k * (k + 1.0f), 1e-3f * (k + 1.0f)) << k;
  }
  // 1.22 s is 61 steps of 0.02 s. The formula gives 39.1 after 60 steps and 40.32 after 61, and
  // the tolerance allows one step either way.
  EXPECT_NEAR(steps * Engine::World::kFixedDeltaTime, 1.22f, 0.03f) << "about 1.2 s to full rate";
  // The step that crosses the limit is added whole, so the rate may end a little above it. Step 61
  // adds 0.02 * 61 = 1.22, which is within the 1.5 allowed.
  EXPECT_LT(missile->Turn(), BulletEnemy12::kMaxTurn + 1.5f);
  const float capped = missile->Turn();
  world.RunForGameTime(0.2f);
  EXPECT_FLOAT_EQ(missile->Turn(), capped);
}

TEST_F(MissileTest, ItReachesAStillShipAndHitsItOnce) {
  PlaceShip({2, -4, 0});
  BulletEnemy12* missile = Launch({-1, 4, 0});
  double elapsed = 0.0;
  // The fuse also clears isMove, but only at three seconds, so a loop that ends sooner means the
  // missile reached the ship.
  while (missile->isMove && elapsed < 3.0) {
    world.Frame();
    elapsed += world.DeltaTime();
  }
  EXPECT_LT(elapsed, 3.0) << "blew up on its fuse instead";
  EXPECT_EQ(counter->hits, 1);
  EXPECT_FALSE(missile->gameObject->ActiveSelf());
  // Half a second more with missile and ship left as they are, to show that the finished missile
  // does not hit again.
  world.RunForGameTime(0.5f);
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(MissileTest, ItStartsDownTheScreenAndTurnsTowardTheShip) {
  PlaceShip({3, -5, 0});
  BulletEnemy12* missile = Launch({0, 5, 0});
  world.RunForGameTime(0.1f);
  const Engine::Vector3 early = missile->transform->Position();
  EXPECT_LT(early.y, 5.0f) << "it set off downward";
  EXPECT_LT(std::abs(early.x), 0.05f) << "sluggish at first";
  world.RunForGameTime(0.8f);
  EXPECT_GT(missile->transform->Position().x, 0.3f) << "and then homes in";
}

TEST_F(MissileTest, AMissThatOutlivesItsFuseDisappearsThreeSecondsAfterInit) {
  PlaceShip({0, -6, 0});
  BulletEnemy12* missile = Launch({0, 6, 0});
  // At 0.5 units a second the missile covers 1.5 units in three seconds, far short of the 12 to
  // the ship, so only the fuse can end the flight.
  missile->MissileSpeed = 0.5f;  // never gets there
  world.RunForGameTime(2.9f);
  EXPECT_TRUE(missile->gameObject->ActiveSelf());
  EXPECT_TRUE(missile->isMove);
  // Brings the total to 3.05 s. Together with the check at 2.9 s this brackets the three-second
  // fuse.
  world.RunForGameTime(0.15f);
  EXPECT_FALSE(missile->gameObject->ActiveSelf());
  EXPECT_FALSE(missile->isMove);
  EXPECT_EQ(counter->hits, 0);
}

TEST_F(MissileTest, InitInFlightRestartsTheFuseFromTheNewPlaceAndKeepsTheTurnRate) {
  PlaceShip({0, -6, 0});
  BulletEnemy12* missile = Launch({0, 6, 0});
  missile->MissileSpeed = 0.5f;
  world.RunForGameTime(2.0f);
  const float grown = missile->Turn();
  missile->Init({1, 5, 0});
  EXPECT_NEAR(missile->transform->Position().x, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(missile->Turn(), grown);
  // Now 4 s after launch but 2 s after the second Init. The first fuse would have ended the flight
  // at 3 s.
  world.RunForGameTime(2.0f);
  EXPECT_TRUE(missile->gameObject->ActiveSelf()) << "the old fuse was cancelled";
  // 3.1 s after the second Init, so the new fuse has run its full length from there.
  world.RunForGameTime(1.1f);
  EXPECT_FALSE(missile->gameObject->ActiveSelf());
}

TEST_F(MissileTest, AReusedMissileStartsAFreshFlight) {
  PlaceShip({0, -6, 0});
  BulletEnemy12* missile = Launch({0, 6, 0});
  missile->MissileSpeed = 0.5f;
  world.RunForGameTime(3.1f);
  ASSERT_FALSE(missile->isMove);
  // The fuse left the object inactive, so it is shown again before Init, as a pool would do on
  // reuse.
  missile->gameObject->SetActive(true);
  missile->Init({2, 6, 0});
  EXPECT_FLOAT_EQ(missile->Turn(), BulletEnemy12::kStartTurn);
  EXPECT_FLOAT_EQ(missile->transform->Rotation(), BulletEnemy12::kLaunchHeading);
}

TEST_F(MissileTest, TheDisableEventHidesItAndFreesItForThePool) {
  world.CreateObject("Other", container);
  BulletEnemy12* missile = Launch({0, 6, 0});
  // With "Other" in the container the missile now stands at index 1, so finding it at index 0
  // later proves that the event moved it to the front.
  missile->gameObject->SetAsLastSibling();
  world.Frame();
  Qelto::EventDispatcher::Instance(world).PostEvent(Qelto::EventID::Disable);
  EXPECT_FALSE(missile->gameObject->ActiveSelf());
  EXPECT_EQ(missile->gameObject->SiblingIndex(), 0);
  EXPECT_FALSE(missile->isMove);
}

TEST_F(MissileTest, AMissileHiddenByTheRocketsBlastIsFreeAndStartsAFreshFlight) {
  PlaceShip({3, -6, 0});
  BulletEnemy12* missile = Launch({0, 6, 0});
  world.RunForGameTime(1.0f);
  // Hidden directly, without the Disable event, and isMove must still be cleared. Otherwise the
  // next Init would count as one in flight and keep the old turn rate.
  Qelto::Extensions::HideObject(*missile->transform);
  EXPECT_FALSE(missile->isMove);
  missile->gameObject->SetActive(true);
  missile->Init({-2, 6, 0});
  EXPECT_FLOAT_EQ(missile->Turn(), BulletEnemy12::kStartTurn);
  // Three seconds after the first launch but only two after the second Init, so a fuse left over
  // from the first flight would show here.
  world.RunForGameTime(2.0f);
  EXPECT_TRUE(missile->gameObject->ActiveSelf()) << "a fresh three-second fuse";
}

TEST_F(MissileTest, WithoutAShipItFliesStraightOn) {
  world.Destroy(ship);
  world.Frame();
  ASSERT_EQ(PlayerController::Instance(world), nullptr);
  BulletEnemy12* missile = Launch({0, 2, 0});
  world.RunForGameTime(0.5f);
  // With nothing to home in on the missile keeps its launch heading, straight down: x stays at 0
  // while y falls from 2 to below 1.
  EXPECT_NEAR(missile->transform->Position().x, 0.0f, 1e-4f);
  EXPECT_LT(missile->transform->Position().y, 1.0f);
}

}  // namespace
