#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/enemies/EnemyTestFixture.h"

namespace {

using enemytest::Field;
using enemytest::Recorder;

// Counts how many tries yield an item, where null means the gate declined. Each item is switched
// off at once so that the pool can hand it out again and the field does not fill up.
int Granted(Field& f, const std::vector<TypeItem>& kinds, int tries) {
  int n = 0;
  for (int i = 0; i < tries; ++i)
    if (Item* item = f.scheduler->InstanceItem(kinds)) {
      ++n;
      item->gameObject->SetActive(false);
    }
  return n;
}

TEST(EnemyManager, DropGateDeclinesHalfExceptBonusesAndTheEarlyBossWaves) {
  Field f;
  f.SetLevel(5);
  const int eggs = Granted(f, {TypeItem::Trung}, 2000);
  // At one half, 2000 tries have a standard deviation of about 22, so a margin of 80 is over three
  // and a half of them.
  EXPECT_NEAR(eggs, 1000, 80);
  EXPECT_EQ(Granted(f, {TypeItem::BonusBullet}, 200), 200);
  f.SetLevel(2, true);
  EXPECT_TRUE(f.scheduler->checkRandomItem());
  EXPECT_EQ(Granted(f, {TypeItem::Trung}, 200), 200);
  f.SetLevel(4, true);
  EXPECT_FALSE(f.scheduler->checkRandomItem());
}

TEST(EnemyManager, DropTablePicksEachKindOfTheListAlike) {
  Field f;
  f.SetLevel(6);
  std::map<TypeItem, int> counts;
  const int tries = 3000;
  for (int i = 0; i < tries; ++i)
    if (Item* item = f.scheduler->InstanceItem({TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa})) {
      ++counts[item->typeItem];
      EXPECT_EQ(item->gameObject->name, ToName(item->typeItem));
      item->gameObject->SetActive(false);
    }
  for (TypeItem kind : {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa})
    EXPECT_NEAR(counts[kind], tries / 6, 70);
}

TEST(EnemyManager, PoolsReuseSwitchedOffCopies) {
  Field f;
  Item* first = f.scheduler->GetPool(TypeItem::Gold, "Gold");
  first->Disable();
  Item* again = f.scheduler->GetPool(TypeItem::Gold, "Gold");
  EXPECT_EQ(first, again);
  EXPECT_EQ(f.items->ChildCount(), 1u);
  EXPECT_NE(f.scheduler->GetPool(TypeItem::Gold, "Gold"), first);  // the first is in use again

  f.RegisterMissile();
  f.scheduler->InstanceBullet12({0, 1, 0});
  f.scheduler->InstanceBullet12({0, 2, 0});
  ASSERT_EQ(f.bullets->ChildCount(), 2u);
  Engine::GameObject* flying = f.bullets->Child(0);
  Engine::GameObject* exploded = f.bullets->Child(1);
  // The second child is the free one, so the search has to pass over the first, which is still
  // flying. Reuse shows as a second Init on the same object.
  exploded->SetActive(false);
  f.scheduler->InstanceBullet12({1, 3, 0});
  EXPECT_EQ(f.bullets->ChildCount(), 2u);
  EXPECT_EQ(exploded->GetComponent<Recorder>()->inits, 2);
  EXPECT_EQ(exploded->GetComponent<Recorder>()->at, (Engine::Vector3{1, 3, 0}));
  EXPECT_EQ(flying->GetComponent<Recorder>()->inits, 1);
}

TEST(EnemyManager, BossEggsFallAskewAtTheirOwnSpeed) {
  Field f;
  for (int i = 0; i < 20; ++i) {
    Item* egg = f.scheduler->InstanceBulletBoss1({0, 3, 0});
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->typeItem, TypeItem::Trung);
    EXPECT_GE(egg->speed, 0.5f);
    EXPECT_LE(egg->speed, 2.0f);
    EXPECT_NEAR(egg->arrow.x * egg->arrow.x + egg->arrow.y * egg->arrow.y, 1.0f, 1e-4f);
    // The sideways part is at most 0.3 of the downward part, a tilt of up to about 17 degrees.
    EXPECT_LE(std::fabs(egg->arrow.x / egg->arrow.y), 0.3f + 1e-4f);
  }
}

// The two ticks: attacks from 3 s on, one chain each, and dives only from level 4.
class Ticks : public ::testing::TestWithParam<int> {};

TEST_P(Ticks, AttackTicksAlwaysDiveTicksFromLevelFour) {
  const int level = GetParam();
  Field f;
  f.SetLevel(level);
  std::vector<Recorder*> birds;
  for (int i = 0; i < 4; ++i) {
    Engine::GameObject* o = f.world().CreateObject("Dummy", f.container);
    birds.push_back(o->AddComponent<Recorder>());
  }
  Enemy* e = f.Settled("Enemy4", {0, 2, 0});
  f.world().RunForGameTime(2.9f);
  EXPECT_FALSE(f.scheduler->IsInvoking("AttackTick"));
  f.world().RunForGameTime(120.0f);
  EXPECT_TRUE(f.scheduler->IsInvoking("AttackTick"));
  // Both ticks stay scheduled at level 3 as well; the level only decides whether a dive tick sends
  // anyone.
  EXPECT_TRUE(f.scheduler->IsInvoking("DiveTick"));
  int dives = 0;
  for (Recorder* r : birds) dives += r->dives;
  // 120 s of dive ticks every 2.5 s on average, over five children.
  if (level >= 4) {
    // 120 / 2.5 gives about 48 ticks. Four of the five children are recorders, so about 38 dives
    // are counted and the bounds leave room for chance.
    EXPECT_GT(dives, 20);
    EXPECT_LT(dives, 60);
  } else {
    EXPECT_EQ(dives, 0);
  }
  (void)e;
}

INSTANTIATE_TEST_SUITE_P(Levels, Ticks, ::testing::Values(3, 4));

}  // namespace
