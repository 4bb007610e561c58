#include <gtest/gtest.h>

#include "gameplay/BulletPet.h"
#include "gameplay/Pet.h"
#include "tests/gameplay/PlayerTestSupport.h"

namespace {

using playertest::Level;

struct PetLevel : Level {
  PetLevel() {
    Alive();
    ship()->CancelInvoke("FireBullet");
    world().GetSystem<Engine::TweenSystem>()->Kill(*ship()->gameObject);
    pet = built.pet;
    pet->gameObject->SetParent(playField);
    pet->transform->SetPosition({0.0f, 3.0f});
  }
  Pet* pet = nullptr;
};

TEST(PetTest, FiresEveryIntervalWhileEnabledAndShotsReachTheTopInTime) {
  PetLevel level;
  level.pet->gameObject->SetActive(true);
  level.world().RunFrames(8);
  ASSERT_EQ(level.pet->lsBulletPet.size(), 1u);
  BulletPet* first = level.pet->lsBulletPet.front();
  EXPECT_NEAR(first->transform->Position().y, 3.0f, 0.2f);
  // Frames of 1/60 s: launched in frame 8, at the top 30 frames later, before the launch
  // that reuses it in frame 40.
  level.world().RunFrames(28);
  EXPECT_TRUE(first->gameObject->ActiveSelf());
  EXPECT_NEAR(first->transform->Position().y, 3.0f + 28.0f / 60.0f * BulletPet::kSpeed,
              0.2f);  // within a frame
  level.world().RunFrames(3);
  EXPECT_FALSE(first->gameObject->ActiveSelf()) << "at y 8 after 0.5 s";
  // About 0.5 s of flight every 0.12 s: never more shots than fly at once.
  level.world().RunForGameTime(3.0f);
  EXPECT_LE(level.pet->lsBulletPet.size(), 6u);
  EXPECT_GE(level.pet->lsBulletPet.size(), 4u);

  size_t shots = level.pet->lsBulletPet.size();
  level.pet->gameObject->SetActive(false);
  level.world().RunForGameTime(1.0f);
  for (BulletPet* s : level.pet->lsBulletPet) EXPECT_FALSE(s->gameObject->ActiveSelf());
  EXPECT_EQ(level.pet->lsBulletPet.size(), shots);
}

TEST(PetTest, AShotThatMeetsAnEnemyDeliversItsDamageAndIsReused) {
  PetLevel level;
  auto* enemy = level.Enemy({0.0f, 4.0f});
  level.pet->gameObject->SetActive(true);
  level.world().RunForGameTime(Pet::kFireInterval + 0.15f);
  ASSERT_GE(enemy->hits, 1);
  EXPECT_FLOAT_EQ(enemy->last, BulletPet::kDamage);
  level.world().RunForGameTime(1.0f);
  EXPECT_GT(enemy->hits, 5);
  EXPECT_LE(level.pet->lsBulletPet.size(), 2u) << "shots stopped at the enemy are launched again";
}

TEST(PetTest, AllShotsInFlightMakesANewOne) {
  PetLevel level;
  level.pet->gameObject->SetActive(true);
  level.world().RunFrames(3 * 8);  // three waits of 0.12 s, each ending on a frame
  EXPECT_EQ(level.pet->lsBulletPet.size(), 3u);
  for (BulletPet* s : level.pet->lsBulletPet) EXPECT_TRUE(s->gameObject->ActiveSelf());
}

}  // namespace
