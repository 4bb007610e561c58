#include <gtest/gtest.h>

#include "gameplay/Bullet5.h"
#include "platform/render/ParticleEmitter.h"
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

TEST(BulletOrbTest, MaximumModeAndUpgradeScaleTheOrb) {
  Level level;
  Bullet5* orb = level.ship()->bullet5;
  level.ship()->isMaxBullet = true;
  GameManager::Instance(level.world()).config.dataGame.valuePower = {1.0f, 2.0f};
  EXPECT_FLOAT_EQ(orb->GetDamage(), 12.0f);
  EXPECT_FLOAT_EQ(orb->effBullet->settings.rate, 30.0f);
}

TEST(BulletOrbTest, ParticlesPassTheShipsOwnSide) {
  Level level;
  level.Alive();
  level.manager->typeBullet = TypeBullet::Bullet5;
  level.ship()->SetBullet2();
  auto* recorder = level.ship()->gameObject->Parent()->AddComponent<playertest::HitRecorder>();
  level.world().RunForGameTime(1.0f);
  EXPECT_EQ(recorder->hits, 0);
}

}  // namespace
