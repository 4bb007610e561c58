// The egg boss of the shipped level 3 in the shipped scene, with its shipped data: where it
// lives, its volleys, its mid-fight bonuses and what its death leaves running.
#include <gtest/gtest.h>

#include <vector>

#include "enemies/Boss.h"
#include "enemies/EnemyManager.h"
#include "gameplay/Item.h"
#include "platform/tween/TweenSystem.h"
#include "shell/MessageNames.h"
#include "tests/scene/ShippedField.h"

namespace {

using shippedfield::Field;

constexpr int kEggBossLevel = 3;

class ShippedEggBoss : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetQuiet(true);
    const Qelto::MapData& map = shippedfield::Shipped()[kEggBossLevel - 1];
    field.Play(kEggBossLevel, map.WaveCount() - 1);
    ASSERT_TRUE(
        field.RunUntil([&] { return field.loader().clsBoss != nullptr; }, LoadMap::kBannerTime + 0.5f));
    boss = field.loader().clsBoss->GetComponent<Boss>();
    ASSERT_NE(boss, nullptr);
  }

  // Runs until the entry slide has ended and the first volley has begun.
  void ToFight() { field.world().RunForGameTime(LoadMap::kBossEntryTime + 0.05f); }

  // The pickups of a kind on the field now.
  std::vector<Item*> Pickups(TypeItem kind) {
    std::vector<Item*> on;
    for (Item* item : Field::On<Item>(*EnemyManager::Instance(field.world())->gameObject))
      if (item->typeItem == kind) on.push_back(item);
    return on;
  }

  // Counts each egg the boss lays and lets the attack scheduler place it, as in play.
  void CountEggs() {
    boss->layEgg = [this](Engine::Vector3 at) {
      ++eggsLaid;
      EnemyManager::Instance(field.world())->InstanceBulletBoss1(at);
    };
  }

  // Runs `seconds` of game time and counts the eggs laid meanwhile.
  int EggsLaidOver(float seconds) {
    const int before = eggsLaid;
    field.world().RunForGameTime(seconds);
    return eggsLaid - before;
  }

  static constexpr float kVolleyTime = 9 * 0.2f + 0.2f;

  void HitTo(float fraction) { boss->OnHit(boss->Health - fraction * boss->MaxHealth); }

  Field field{false};
  Boss* boss = nullptr;
  int eggsLaid = 0;
};

TEST_F(ShippedEggBoss, LivesUnderTheLevelContainerAndIgnoresADive) {
  EXPECT_EQ(boss->gameObject->Parent(), &field.levelContainer());
  EXPECT_FLOAT_EQ(boss->MaxHealth, 1500.0f);
  ToFight();
  // The dive tick may pick any child of the container, the boss too: nothing happens.
  const Engine::Vector3 before = boss->transform->localPosition;
  boss->gameObject->SendMessage(Qelto::Message::MoveAttack);
  field.world().Frame();
  EXPECT_NEAR(boss->transform->localPosition.x, before.x, 1e-4f);
}

TEST_F(ShippedEggBoss, EveryVolleyPutsNineEggsOnTheField) {
  CountEggs();
  ToFight();
  // Nine bobs 0.2 s apart; the next volley comes only after a wander of at least 4 s.
  EXPECT_EQ(EggsLaidOver(kVolleyTime), 9);
  EXPECT_EQ(Pickups(TypeItem::Trung).size(), 9u);
  ASSERT_TRUE(field.RunUntil([&] { return eggsLaid > 9; }, 9.0f));
  EXPECT_EQ(EggsLaidOver(kVolleyTime) + 1, 9);
}

TEST_F(ShippedEggBoss, BonusesFallOneABandInOrder) {
  ToFight();
  for (float fraction : {0.65f, 0.5f, 0.25f, 0.05f}) HitTo(fraction);
  EXPECT_EQ(Pickups(TypeItem::BonusBullet).size(), 3u);
}

TEST_F(ShippedEggBoss, AHitThatJumpsABandEndsTheBonuses) {
  ToFight();
  HitTo(0.25f);
  EXPECT_TRUE(Pickups(TypeItem::BonusBullet).empty());
  HitTo(0.05f);
  EXPECT_TRUE(Pickups(TypeItem::BonusBullet).empty());
  EXPECT_EQ(boss->id, -1);
}

// The death cancels nothing: a wander already scheduled still comes, a slide under way runs
// on, and the attack they lead to lays no egg.
TEST_F(ShippedEggBoss, ADyingBossKeepsItsWanderButLaysNoMoreEggs) {
  CountEggs();
  ToFight();
  field.world().RunForGameTime(kVolleyTime);
  auto* tweens = field.world().GetSystem<Engine::TweenSystem>();
  ASSERT_TRUE(boss->IsInvoking("Move") || tweens->IsTweening(boss->gameObject));
  const bool scheduled = boss->IsInvoking("Move");
  boss->OnHit(boss->Health);
  ASSERT_TRUE(boss->isDie);
  if (scheduled)
    EXPECT_TRUE(boss->IsInvoking("Move"));
  else
    EXPECT_TRUE(tweens->IsTweening(boss->gameObject));
  EXPECT_EQ(EggsLaidOver(1.9f), 0);
}

}  // namespace
