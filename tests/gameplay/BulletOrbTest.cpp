/*
 * Puts a ship with its particle orb into a level and follows the particle stream: it hits an
 * enemy, stops there, crosses pickups and leaves the ship's own side untouched. The stream tests
 * select the weapon in the manager, call SetBullet2 and then let game time run, because hits come
 * from particles in flight. The scaling test needs no running time and reads damage and rate
 * straight from the orb.
 */
#include <gtest/gtest.h>

#include "gameplay/Bullet5.h"
#include "platform/render/ParticleEmitter.h"
#include "scene/EnemyScene.h"
#include "tests/gameplay/PlayerTestSupport.h"

namespace {

using playertest::Level;

TEST(BulletOrbTest, ParticlesThatReachAnEnemyBurnItAndSetTheRate) {
  Level level;
  level.Alive();
  level.manager->typeBullet = TypeBullet::Bullet5;
  level.manager->bullet = 5;
  level.ship()->SetBullet2();
  level.world().RunForGameTime(PlayerController::kEntryTime + 0.1f);
  Bullet5* orb = level.ship()->bullet5;
  Engine::Vector3 origin = orb->transform->Position();
  auto* enemy = level.Enemy({origin.x, origin.y + 3.0f}, {3.0f, 1.0f});
  level.world().RunForGameTime(1.5f);
  ASSERT_GT(enemy->hits, 0);
  EXPECT_NEAR(enemy->last, 5.5f, 1e-5);
  EXPECT_FLOAT_EQ(orb->effBullet->settings.rate, 20.0f);
  for (const Engine::Particle& p : orb->effBullet->Particles())
    EXPECT_LT(orb->effBullet->WorldPosition(p).y, origin.y + 3.0f + 0.5f)
        << "particles stop at what they hit";
}

TEST(BulletOrbTest, ParticlesPassThePickupsInFrontOfAnEnemy) {
  Level level;
  level.Alive();
  level.manager->typeBullet = TypeBullet::Bullet5;
  level.ship()->SetBullet2();
  level.world().RunForGameTime(PlayerController::kEntryTime + 0.1f);
  Engine::Vector3 origin = level.ship()->bullet5->transform->Position();
  auto* enemy = level.Enemy({origin.x, origin.y + 5.0f}, {3.0f, 1.0f});
  // A wall of pickups across the stream, between the ship and the enemy.
  for (float dx = -1.2f; dx <= 1.21f; dx += 0.4f) {
    // Seven boxes, 0.5 wide and 0.4 apart, overlap by 0.1 and leave no gap to slip through. The
    // limit of 1.21 keeps the last box, at 1.2, despite float rounding.
    Engine::GameObject* pickup = level.world().CreateObject("Pickup");
    pickup->layer = EnemyScene::kItemLayer;
    pickup->transform.SetPosition({origin.x + dx, origin.y + 2.0f, 0.0f});
    pickup->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = {0.5f, 0.5f}, .isTrigger = true});
  }
  // The orbs already past the wall reach the enemy first; the later ones must cross it.
  level.world().RunForGameTime(1.0f);
  const int before = enemy->hits;
  level.world().RunForGameTime(1.5f);
  EXPECT_GT(enemy->hits - before, 5);
}

TEST(BulletOrbTest, MaximumModeAndUpgradeScaleTheOrb) {
  Level level;
  Bullet5* orb = level.ship()->bullet5;
  level.ship()->isMaxBullet = true;
  GameManager::Instance(level.world()).config.dataGame.valuePower = {1.0f, 2.0f};
  EXPECT_FLOAT_EQ(orb->GetDamage(), 12.0f);
  // No frame runs in this test, so the rate must already be right when GetDamage has returned.
  EXPECT_FLOAT_EQ(orb->effBullet->settings.rate, 30.0f);
}

TEST(BulletOrbTest, ParticlesPassTheShipsOwnSide) {
  Level level;
  level.Alive();
  level.manager->typeBullet = TypeBullet::Bullet5;
  level.ship()->SetBullet2();
  // The recorder sits on the parent of the ship's object, so a particle striking the ship's own
  // side would raise its count.
  auto* recorder = level.ship()->gameObject->Parent()->AddComponent<playertest::HitRecorder>();
  level.world().RunForGameTime(1.0f);
  EXPECT_EQ(recorder->hits, 0);
}

}  // namespace
