#include <gtest/gtest.h>

#include "gameplay/Rocket.h"
#include "shell/EventDispatcher.h"
#include "tests/gameplay/PlayerTestSupport.h"

namespace {

using playertest::Level;

struct RocketLevel : Level {
  RocketLevel() {
    Unshielded();
    ship()->CancelInvoke("FireBullet");
    manager->rocket = 3;
  }
  Engine::GameObject* Fire(Engine::Vector2 from) {
    ship()->transform->SetPosition(from);
    ship()->ClickRocket();
    return playField->Find(PlayerScene::kRocket);
  }
};

TEST(RocketTest, FliesToTheMiddleOnRealTimeThenHitsEveryEnemyOnScreen) {
  RocketLevel level;
  auto* inside = level.Enemy({3.5f, 6.3f});
  auto* corner = level.Enemy({-3.0f, -6.0f});
  auto* outside = level.Enemy({3.9f, 0.0f}, {0.2f, 0.2f});
  level.world().SetTimeScale(PlayerController::kSlowMotion);
  Engine::GameObject* rocket = level.Fire({-3.0f, -4.0f});
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(level.manager->rocket, 2);
  EXPECT_FLOAT_EQ(rocket->transform.Position().x, -3.0f);
  level.world().RunFor(Rocket::kFlightTime + 0.02f);
  EXPECT_NEAR(rocket->transform.Position().x, 0.0f, 1e-4);
  EXPECT_NEAR(rocket->transform.Position().y, 0.0f, 1e-4);
  EXPECT_EQ(inside->HitsOf(Rocket::kDamage), 1);
  EXPECT_EQ(corner->HitsOf(Rocket::kDamage), 1);
  EXPECT_EQ(outside->HitsOf(Rocket::kDamage), 0);
  EXPECT_FALSE(rocket->GetComponent<Engine::SpriteRenderer>()->Enabled());
  EXPECT_TRUE(rocket->Find("Explosion")->ActiveSelf());
  EXPECT_NE(level.playField->Find(PlayerScene::kRocketBlast), nullptr) << "a small blast on each enemy";
  EXPECT_FALSE(PlayerController::isDie) << "the ship is not hit by its own rocket";

  level.world().RunForGameTime(Rocket::kLifetime + 0.1f);
  EXPECT_EQ(level.playField->Find(PlayerScene::kRocket), nullptr) << "destroyed after going off";
  EXPECT_EQ(level.playField->Find(PlayerScene::kRocketBlast), nullptr);
}

TEST(RocketTest, GoingOffPostsTheClearingEvent) {
  RocketLevel level;
  int posts = 0;
  Qelto::EventDispatcher::Instance(level.world())
      .RegisterListener(Qelto::EventID::BulletEnemy, [&posts](const std::any&) { ++posts; });
  level.Fire({0.0f, -4.0f});
  level.world().RunFor(0.2f);
  EXPECT_EQ(posts, 0);
  level.world().RunFor(0.15f);
  EXPECT_EQ(posts, 1);
}

// An enemy that goes away at its first hit, with two hit boxes on screen.
class Fragile : public Engine::Component {
 public:
  Fragile() {
    Handle<float>("OnHit", std::function<void(float)>([this](float) {
                    ++hits;
                    gameObject->SetActive(false);
                  }));
  }
  int hits = 0;
};

TEST(RocketTest, AnEnemyFinishedByTheBlastIsNotHitAgain) {
  RocketLevel level;
  Engine::GameObject* body = level.world().CreateObject("Boss");
  auto* fragile = body->AddComponent<Fragile>();
  for (float x : {-1.0f, 1.0f}) {
    Engine::GameObject* box = level.world().CreateObject("HitBox", body);
    box->tag = "Enemy";
    box->transform.localPosition = {x, 2.0f, 0.0f};
    box->AddComponent<Engine::Collider>(Engine::ColliderDef{.isTrigger = true});
  }
  level.Fire({0.0f, -4.0f});
  level.world().RunFor(0.4f);
  EXPECT_EQ(fragile->hits, 1);
}

TEST(RocketTest, NoRocketsNoLaunch) {
  RocketLevel level;
  level.manager->rocket = 0;
  EXPECT_EQ(level.Fire({0.0f, -4.0f}), nullptr);
  EXPECT_EQ(level.manager->rocket, 0);
}

}  // namespace
