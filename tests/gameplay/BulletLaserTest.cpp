/*
 * Checks the ship's laser by running a level frame by frame and reading back the beam's scale, its
 * hit effect and the hits an enemy has counted. Each test builds its own Laser fixture, which arms
 * the beam and waits out the ship's entry, so the beam's origin is at rest when a test places
 * targets relative to it. New colliders join the physics during a frame, so hit counts start after
 * one frame or allow for a missed hit. Expected beam lengths follow (distance - 0.3) / 12, and an
 * unobstructed beam has scale 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/BulletLaser.h"
#include "scene/EnemyScene.h"
#include "tests/gameplay/PlayerTestSupport.h"

namespace {

using playertest::Level;

struct Laser : Level {
  Laser() {
    Alive();
    // The weapon type has to be set before SetBullet2, which arms whatever the manager holds at
    // that moment.
    manager->typeBullet = TypeBullet::BulletLaser;
    ship()->SetBullet2();
    world().RunForGameTime(PlayerController::kEntryTime + 0.1f);
    laser = ship()->laser->GetComponent<BulletLaser>();
  }
  BulletLaser* laser = nullptr;
};

TEST(BulletLaserTest, WidthAndDamageFollowTheLevelAndTheMaximumMode) {
  Laser level;
  level.manager->bullet = 3;
  EXPECT_NEAR(level.laser->GetDamage(), 1.0f, 1e-5);
  EXPECT_NEAR(level.laser->trnBullet->localScale.x, 0.8f, 1e-5);
  level.ship()->isMaxBullet = true;
  EXPECT_NEAR(level.laser->GetDamage(), 6.0f, 1e-5);
  // No frame runs between the switch to maximum mode and this check, so the GetDamage call itself
  // has to bring the width up to date.
  EXPECT_NEAR(level.laser->trnBullet->localScale.x, 2.0f, 1e-5);
  // The power factor multiplies the damage: 6.0 * 1.5 = 9.0.
  GameManager::Instance(level.world()).config.dataGame.valuePower = {1.0f, 1.5f};
  EXPECT_NEAR(level.laser->GetDamage(), 9.0f, 1e-5);
}

TEST(BulletLaserTest, TheBeamStopsAtAnEnemyAndBurnsItOnceAFrameAt60Hz) {
  Laser level;
  Engine::Vector3 origin = level.laser->transform->Position();
  auto* enemy = level.Enemy({origin.x, origin.y + 5.0f});
  level.world().Frame();  // the enemy's collider joins the physics
  int before = enemy->hits;
  level.world().RunFrames(10);
  EXPECT_EQ(enemy->hits - before, 10);
  // 0.1 + 0.7 = 0.8; the same rule gives 1.0 for level 3 in the test above.
  EXPECT_NEAR(enemy->last, 1.0f / 10.0f + 0.7f, 1e-5);
  EXPECT_NEAR(level.laser->trnRender->localScale.y, (5.0f - 0.3f) / 12.0f, 1e-4);
  ASSERT_TRUE(level.laser->goEff->ActiveSelf());
  EXPECT_NEAR(level.laser->goEff->transform.Position().y, origin.y + 5.0f, 1e-4);

  enemy->gameObject->SetActive(false);
  level.world().Frame();
  EXPECT_FLOAT_EQ(level.laser->trnRender->localScale.y, 1.0f) << "nothing in the way: the full beam";
  EXPECT_FALSE(level.laser->goEff->ActiveSelf());
}

// A second of real time burns 60 times on a 60 Hz and a 144 Hz display, in slow motion too;
// frozen play burns nothing.
TEST(BulletLaserTest, DamagePerRealSecondIsTheSameAtAnyFrameRateAndInSlowMotion) {
  struct Case {
    float frameTime;
    float timeScale;
    int burns;
  };
  for (Case c : {Case{1.0f / 60.0f, 1.0f, 60}, Case{1.0f / 144.0f, 1.0f, 60}, Case{1.0f / 60.0f, 0.4f, 60},
                 Case{1.0f / 144.0f, 0.4f, 60}, Case{1.0f / 60.0f, 0.0f, 0}}) {
    SCOPED_TRACE(std::to_string(1.0f / c.frameTime) + " Hz, time scale " + std::to_string(c.timeScale));
    Laser level;
    Engine::Vector3 origin = level.laser->transform->Position();
    auto* enemy = level.Enemy({origin.x, origin.y + 5.0f});
    level.world().Frame();
    level.world().SetTimeScale(c.timeScale);
    const int before = enemy->hits;
    // One real second of frames; rounding keeps 1 / (1 / 144) from being cut to 143 by float
    // error.
    level.world().RunFrames(static_cast<int>(std::lround(1.0f / c.frameTime)), c.frameTime);
    // At 144 Hz a burn falls due about every 2.4 frames, so the count may be one off at either
    // end.
    EXPECT_NEAR(enemy->hits - before, c.burns, 1);
  }
}

TEST(BulletLaserTest, ANonEnemyColliderInFrontShieldsTheEnemy) {
  Laser level;
  Engine::Vector3 origin = level.laser->transform->Position();
  auto* enemy = level.Enemy({origin.x, origin.y + 6.0f});
  auto* blocker = level.Enemy({origin.x, origin.y + 3.0f});
  // The tag on the child decides what burns: without it the blocker still stops the beam, at 2.7 /
  // 12 = 0.225, but takes no hits.
  blocker->gameObject->Child(0)->tag = "Untagged";
  level.world().RunFrames(5);
  EXPECT_EQ(enemy->hits, 0);
  EXPECT_EQ(blocker->hits, 0);
  EXPECT_NEAR(level.laser->trnRender->localScale.y, (3.0f - 0.3f) / 12.0f, 1e-4);
}

TEST(BulletLaserTest, TheBeamPassesThePickupsInFrontOfAnEnemy) {
  Laser level;
  Engine::Vector3 origin = level.laser->transform->Position();
  auto* enemy = level.Enemy({origin.x, origin.y + 6.0f});
  for (float dy : {2.0f, 4.0f}) {
    Engine::GameObject* pickup = level.world().CreateObject("Pickup");
    pickup->layer = EnemyScene::kItemLayer;
    pickup->transform.SetPosition({origin.x, origin.y + dy, 0.0f});
    pickup->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = {0.6f, 0.6f}, .isTrigger = true});
  }
  level.world().RunFrames(5);
  // Four of five frames are enough, since the first may pass before the colliders have joined.
  EXPECT_GE(enemy->hits, 4);
  EXPECT_NEAR(level.laser->trnRender->localScale.y, (6.0f - 0.3f) / 12.0f, 1e-4);
}

// For a distance below 0.3 the length formula turns negative, which would flip the beam, so the
// scale must stop at zero.
TEST(BulletLaserTest, ATargetCentredBelowTheGunLeavesNoNegativeBeam) {
  Laser level;
  Engine::Vector3 origin = level.laser->transform->Position();
  // A tall enemy whose box reaches above the gun while its centre is below it.
  level.Enemy({origin.x + 0.0f, origin.y - 0.5f}, {0.4f, 4.0f});
  level.ship()->transform->SetPosition({level.ship()->transform->Position().x, origin.y - 3.5f});
  level.world().RunFrames(3);
  EXPECT_GE(level.laser->trnRender->localScale.y, 0.0f);
}

TEST(BulletLaserTest, BeamTextureScrolls) {
  Laser level;
  Engine::Vector2 a = level.laser->render->uvOffset;
  level.world().RunFrames(7);
  EXPECT_NE(level.laser->render->uvOffset.x, a.x);
  EXPECT_GE(level.laser->render->uvOffset.x, 0.0f);
  EXPECT_LE(level.laser->render->uvOffset.x, 1.0f);
}

}  // namespace
