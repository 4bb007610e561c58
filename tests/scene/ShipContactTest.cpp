// The shipped ship in the shipped scene against the shipped enemies, meteors, bosses and
// pickups: ramming costs the ship a hit and the rammed one 50 (not while the shield is up);
// a weapon bonus in maximum-weapon mode arms the new weapon; the beam and the orbs pass the
// pickups on their way to a bird.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "enemies/BossBehaviour.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "enemies/ThienThach.h"
#include "gameplay/Bullet5.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/WeaponPower.h"
#include "tests/gameplay/PlayerTestSupport.h"
#include "tests/scene/ShippedField.h"

namespace {

using playertest::HitRecorder;
using shippedfield::Field;

constexpr int kCoinFlock = 1, kCoinFlockWave = 0;   // level 1: a formation of coin birds
constexpr int kFallingRocks = 1, kFallingWave = 4;  // level 1: rocks straight down
constexpr int kBossLevel = 3;                       // the egg-laying boss

bool InView(Engine::Vector3 p) { return p.x > -3.0f && p.x < 3.0f && p.y > -3.0f && p.y < 4.0f; }

// A bird settled in its slot, in view.
Engine::GameObject* SettledBird(Field& field) {
  for (Enemy* bird : Field::On<Enemy>(*field.loader().gameObject))
    if (bird->isDone && !bird->isMove && !bird->isDie && InView(bird->transform->Position()))
      return bird->gameObject;
  return nullptr;
}

// The first bird placed, wherever it is.
Engine::GameObject* FirstBird(Field& field) {
  const std::vector<Enemy*> birds = Field::On<Enemy>(*field.loader().gameObject);
  return birds.empty() ? nullptr : birds.front()->gameObject;
}

Engine::GameObject* RockInView(Field& field) {
  for (ThienThach* rock : Field::On<ThienThach>(*field.loader().trnThienThach))
    if (rock->goBody->ActiveSelf() && InView(rock->transform->Position())) return rock->gameObject;
  return nullptr;
}

Engine::GameObject* BossInView(Field& field) {
  Engine::GameObject* boss = field.loader().clsBoss;
  return boss && InView(boss->transform.Position()) ? boss : nullptr;
}

// Until the spawn shield is down.
void WaitForShield(Field& field) {
  ASSERT_TRUE(field.RunUntil([&] { return !field.playerShip().goSafe->ActiveSelf(); }, 10.0f));
}

// Holds the ship on `target`'s body for `seconds` or until the ship is hit.
void HoldShipOn(Field& field, Engine::GameObject& target, float seconds) {
  const int health = field.manager().health;
  Engine::Transform& body = target.Child(0)->transform;
  field.RunUntil(
      [&] {
        field.playerShip().transform->SetPosition(body.Position());
        return field.manager().health != health || !target.ActiveSelf();
      },
      seconds);
}

TEST(ShipContact, RammingCostsTheShipAHitAndTheRammedOneFifty) {
  struct Case {
    const char* what;
    int level, wave;
    std::function<Engine::GameObject*(Field&)> find;
    bool shielded;
  };
  const int bossWave = shippedfield::Shipped()[kBossLevel - 1].WaveCount() - 1;
  for (const Case& c :
       {Case{"a formation bird", kCoinFlock, kCoinFlockWave, SettledBird, false},
        Case{"a falling rock", kFallingRocks, kFallingWave, RockInView, false},
        Case{"the boss", kBossLevel, bossWave, BossInView, false},
        Case{"a bird on its way in, shielded", kCoinFlock, kCoinFlockWave, FirstBird, true}}) {
    SCOPED_TRACE(c.what);
    Field field(true);
    field.Play(c.level, c.wave);
    if (!c.shielded) WaitForShield(field);
    Engine::GameObject* target = nullptr;
    ASSERT_TRUE(field.RunUntil([&] { return (target = c.find(field)) != nullptr; }, 20.0f));
    ASSERT_EQ(field.playerShip().goSafe->ActiveSelf(), c.shielded);
    ASSERT_EQ(LevelRun::Of(field.world()).state, StateGame::PLAY);
    // The ship on a bird of a tight formation may touch its neighbour first: one of them takes
    // the ram.
    std::vector<HitRecorder*> recorders{target->AddComponent<HitRecorder>()};
    for (Enemy* bird : Field::On<Enemy>(*field.loader().gameObject))
      if (bird->gameObject != target) recorders.push_back(bird->gameObject->AddComponent<HitRecorder>());
    const int health = field.manager().health;
    HoldShipOn(field, *target, 1.0f);
    EXPECT_EQ(field.manager().health, c.shielded ? health : health - 1);
    int rams = 0;
    for (HitRecorder* recorder : recorders) rams += recorder->HitsOf(PlayerController::kRamDamage);
    EXPECT_EQ(rams, c.shielded ? 0 : 1);
  }
}

// A laser or orb bonus while the maximum-weapon mode is on: the new weapon fires at once, with
// the mode's strength, through the pickups between the ship and the bird.
TEST(ShipContact, AWeaponBonusInMaximumModeArmsItAndItPassesThePickups) {
  struct Case {
    TypeBullet weapon;
  };
  for (Case c : {Case{TypeBullet::BulletLaser}, Case{TypeBullet::Bullet5}}) {
    SCOPED_TRACE(static_cast<int>(c.weapon));
    Field field(true);
    field.Play(kCoinFlock, kCoinFlockWave);
    Engine::GameObject* bird = nullptr;
    ASSERT_TRUE(field.RunUntil([&] { return (bird = SettledBird(field)) != nullptr; }, 20.0f));
    WaitForShield(field);
    PlayerController& ship = field.playerShip();
    EnemyManager& pickups = *EnemyManager::Instance(field.world());
    for (TypeBullet bonus : {TypeBullet::Power, c.weapon}) {
      Item* item = pickups.InstanceItem({TypeItem::BonusBullet});
      ASSERT_NE(item, nullptr);
      item->Init(ship.transform->Position(), bonus);
      field.RunUntil([&] { return !item->gameObject->ActiveSelf(); }, 1.0f);
    }
    ASSERT_TRUE(ship.isMaxBullet);
    EXPECT_EQ(field.manager().typeBullet, c.weapon);
    EXPECT_EQ(ship.laser->ActiveSelf(), c.weapon == TypeBullet::BulletLaser);
    EXPECT_EQ(ship.bullet5->gameObject->ActiveSelf(), c.weapon == TypeBullet::Bullet5);
    EXPECT_FALSE(ship.IsInvoking("FireBullet")) << "no volleys for a weapon without a pattern";

    // Under the bird, with a row of coins held between: the bird is still burnt.
    bird->GetComponent<Enemy>()->Health = 1.0e6f;
    auto* recorder = bird->AddComponent<HitRecorder>();
    std::vector<Engine::GameObject*> coins;
    for (int i = 0; i < 3; ++i) coins.push_back(pickups.GetPool(TypeItem::Gold, pickups.goGold)->gameObject);
    const Engine::Vector3 at = bird->transform.Position();
    const double end = field.world().Time() + 2.0;
    while (field.world().Time() < end) {
      ship.transform->SetPosition({at.x, at.y - 4.0f, 0.0f});
      for (size_t i = 0; i < coins.size(); ++i)
        coins[i]->transform.SetPosition({at.x + 0.3f * (static_cast<float>(i) - 1.0f), at.y - 2.0f, 0.0f});
      field.world().Frame();
    }
    // The maximum-weapon mode's damage.
    EXPECT_GT(recorder->HitsOf(6.0f * WeaponPower::Multiplier(field.world())), 5);
  }
}

}  // namespace
