/*
 * Runs enemies on a headless field and checks them from entry through attack and dive to death. A
 * test spawns or settles an enemy under the level container, sends it messages or calls it
 * directly, steps game time, and then reads its flags, its position and the item and bullet
 * containers. LevelRun is shared by the fixture and the enemies, so level, wave and play state
 * have to be set before the message that depends on them. Several timing checks stop shortly
 * before and shortly after the expected moment, so they don't depend on the exact frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "enemies/ThanhChan.h"
#include "gameplay/LevelRun.h"
#include "gameplay/TypeEnemy.h"
#include "platform/paths/PathFollower.h"
#include "platform/paths/PathLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "shell/MessageNames.h"
#include "tests/enemies/EnemyTestFixture.h"

namespace {

using enemytest::Field;
using Engine::Vector3;

// Type stays Enemy4 even where a test spawns another template: the name given to Spawn picks the
// object, and this cell supplies health, speed and, where set, slot and delay.
Qelto::InfoEnemy Cell(int health = 10, float speed = 1.0f) {
  Qelto::InfoEnemy cell;
  cell.Type = Qelto::TypeEnemy::Enemy4;
  cell.Health = health;
  cell.Speed = speed;
  return cell;
}

TEST(Enemy, FormationEntryFliesTheCurveInTwiceTimeTimesSpeedAndSettles) {
  Field f;
  Enemy* e = f.Spawn("Enemy4");
  // L = 7 at 7 / 3 units per second: 3.0 s.
  e->gameObject->SendMessage(Qelto::Message::InitEnemy,
                             EnemyEntry{{{0, 0, 0}, {3, 0, 0}, {3, -4, 0}}, Cell(25, 1.5f), 1.0f});
  EXPECT_EQ(e->Health, 25.0f);
  EXPECT_EQ(e->MaxHealth, 25.0f);
  EXPECT_EQ(e->posInit, (Vector3{3, -4, 0}));
  // The legs are 3 and 4 units long and the flight takes 2 x 1.0 x 1.5 = 3.0 s, so 2.8 s is still
  // in flight and the next 0.3 s carries it past the end.
  f.world().RunForGameTime(2.8f);
  EXPECT_TRUE(e->isMove);
  EXPECT_FALSE(e->isDone);
  f.world().RunForGameTime(0.3f);
  EXPECT_TRUE(e->isDone);
  EXPECT_FALSE(e->isMove);
  EXPECT_NEAR(e->transform->localPosition.x, 3.0f, 1e-3f);
  EXPECT_NEAR(e->transform->localPosition.y, -4.0f, 1e-3f);
}

// The parameter is the wave's Loop flag.
class PathEntry : public ::testing::TestWithParam<bool> {};

TEST_P(PathEntry, OnceSlidesIntoTheSlotLoopingKeepsCircling) {
  const bool loop = GetParam();
  Field f;
  auto* paths = f.world().GetSystem<Engine::PathLibrary>();
  paths->Add("TestLine", Engine::WaypointPath({{-2, 3}, {2, 3}}));
  LevelRun::Of(f.world()).infoMap.Loop = loop;
  LevelRun::Of(f.world()).distance = 0.8f;
  LevelRun::Of(f.world()).width = 7;
  // Cleared so that the later true can be put down to this enemy starting its path.
  LevelRun::Of(f.world()).isDone = false;
  Enemy* e = f.Spawn("Enemy5");
  Qelto::InfoEnemy cell = Cell();
  cell.dx = 3;
  cell.dy = 1;
  cell.Delay = 0.5f;
  e->SetPath("TestLine", cell, 4.0f, false);
  // The enemy is put on the first waypoint at once, before its 0.5 s delay has run, while posInit
  // already holds the grid slot it may slide into later.
  EXPECT_NEAR(e->transform->Position().x, -2.0f, 1e-4f);
  EXPECT_EQ(e->posInit, LoadMap::GridToVector(LevelRun::Of(f.world()), 3, 1, 0.8f));
  f.world().RunForGameTime(0.4f);
  EXPECT_FALSE(LevelRun::Of(f.world()).isDone);  // still waiting its delay
  f.world().RunForGameTime(3.0f);
  EXPECT_TRUE(LevelRun::Of(f.world()).isDone);
  const Vector3 slot = e->posInit;
  const Vector3 local = e->transform->localPosition;
  if (loop) {
    // The line lies at y 3 and slot (3, 1) at y -0.8, so a looping enemy is well over 1 unit from
    // its slot wherever it is on the line.
    EXPECT_GT(Vector3::Distance(local, slot), 1.0f);
    EXPECT_TRUE(e->gameObject->GetComponent<Engine::PathFollower>()->IsFollowing());
  } else {
    EXPECT_NEAR(local.x, slot.x, 1e-3f);
    EXPECT_NEAR(local.y, slot.y, 1e-3f);
  }
  EXPECT_FALSE(e->isDone);  // a path enemy never dives
}

INSTANTIATE_TEST_SUITE_P(OnceAndLooping, PathEntry, ::testing::Bool());

TEST(Enemy, AttackDropsItsBombAndTheMissileBirdFiresAMissile) {
  Field f;
  f.SetLevel(2, true);  // every drop granted
  f.RegisterMissile();
  Enemy* egg = f.Settled("Enemy4", {1, 2, 0});
  egg->gameObject->SendMessage(Qelto::Message::Attack);
  EXPECT_EQ(f.CountActive(egg->typeItem), 1);

  Enemy* missile = f.Settled(std::string(Qelto::ToName(Qelto::kMissileKind)), {-1, 2, 0});
  ASSERT_EQ(missile->typeEnemy, Qelto::kMissileKind);
  // The egg's bomb is still active, so the missile bird is compared with this count and not with
  // zero. Its shot must appear under the bullets container and leave the items unchanged.
  const size_t before = f.ActiveItems().size();
  missile->gameObject->SendMessage(Qelto::Message::Attack);
  EXPECT_EQ(f.ActiveItems().size(), before);
  ASSERT_EQ(f.bullets->ChildCount(), 1u);
  EXPECT_EQ(f.bullets->Child(0)->GetComponent<enemytest::Recorder>()->inits, 1);
  // InitMissile carries the bird's world position, so the missile starts where the bird is and not
  // at its slot in container coordinates.
  EXPECT_EQ(f.bullets->Child(0)->GetComponent<enemytest::Recorder>()->at, missile->transform->Position());

  // The dead attack nothing.
  egg->OnHit(100.0f);
  // Dying can itself drop items, so the count is taken after the fatal hit and before the attack
  // that must add nothing.
  const size_t after = f.ActiveItems().size();
  egg->gameObject->SendMessage(Qelto::Message::Attack);
  EXPECT_EQ(f.ActiveItems().size(), after);
}

TEST(Enemy, DoubleShotSendsTwoDiagonalShotsToOppositeSides) {
  Field f;
  f.SetLevel(1, true);
  Enemy* e = f.Settled("Enemy9", {0, 2, 0});
  ASSERT_TRUE(e->doubleShot);
  ASSERT_EQ(e->typeItem, TypeItem::BulletEnemy9);
  e->gameObject->SendMessage(Qelto::Message::Attack);
  ASSERT_EQ(f.CountActive(TypeItem::BulletEnemy9), 2);
  std::vector<Item*> shots = f.ActiveItems();
  // The product is negative when the two shots lean to opposite sides, and it stays above -1 when
  // they aren't both flying flat sideways.
  EXPECT_GT(shots[0]->arrow.x * shots[1]->arrow.x, -1.0f);
  EXPECT_LT(shots[0]->arrow.x * shots[1]->arrow.x, 0.0f);
  const Vector3 start = shots[0]->transform->Position();
  f.world().RunForGameTime(0.5f);
  for (Item* shot : shots) {
    EXPECT_LT(shot->transform->Position().y, start.y);
    // The sideways speed is 4 / sqrt(5), about 1.79 units per second, so half a second moves each
    // shot about 0.89 from the start. fabs lets one check serve both sides.
    EXPECT_NEAR(std::fabs(shot->transform->Position().x - start.x), 0.5f * 4.0f / std::sqrt(5.0f), 0.1f);
  }
}

TEST(Enemy, DiveAimsWhereTheShipWasAndReturnsToTheSlot) {
  Field f;
  Engine::GameObject* ship = f.world().CreateObject("Ship", f.playField);
  ship->tag = "Player";
  ship->AddComponent<PlayerController>();
  f.world().Frame();
  f.world().SetTimeScale(1.0f);
  // The frame above lets the ship start up first. Its tweens are then killed, since one still
  // running could move it away from the position set next.
  f.world().GetSystem<Engine::TweenSystem>()->Kill(*ship);
  ship->transform.SetPosition({1.0f, -4.0f, 0});
  LevelRun::Of(f.world()).state = StateGame::PLAY;

  Enemy* e = f.Settled("Enemy6", {-1, 1, 0});
  ASSERT_TRUE(e->isDone);
  e->gameObject->SendMessage(Qelto::Message::MoveAttack);
  EXPECT_TRUE(e->isMove);
  e->gameObject->SendMessage(Qelto::Message::MoveAttack);  // ignored while diving
  // Just under a second into the dive the enemy is at the top of its wind-up, before it heads for
  // the ship.
  f.world().RunForGameTime(0.97f);
  EXPECT_NEAR(e->transform->localPosition.y, Enemy::kWindUpY, 0.02f);
  // Starts above the whole field so that the first frame replaces it. The lowest point is tracked
  // frame by frame because the turn falls between checks; it should lie 0.4 above the ship, at y
  // -3.6.
  float lowest = 10.0f;
  for (int i = 0; i < 60 * 3; ++i) {
    f.world().Frame();
    lowest = std::min(lowest, e->transform->Position().y);
  }
  EXPECT_NEAR(lowest, -4.0f + 0.4f, 0.15f);
  f.world().RunForGameTime(2.5f);
  EXPECT_FALSE(e->isMove);
  // Compared exactly: the return must end on the slot itself, or repeated dives would let the
  // formation drift.
  EXPECT_EQ(e->transform->localPosition, (Vector3{-1, 1, 0}));

  // Refused before settling, and outside play.
  Enemy* entering = f.Spawn("Enemy6");
  // This one was spawned without InitEnemy, so it has never settled and isDone is still false.
  entering->gameObject->SendMessage(Qelto::Message::MoveAttack);
  EXPECT_FALSE(entering->isMove);
  LevelRun::Of(f.world()).state = StateGame::PAUSE;
  e->gameObject->SendMessage(Qelto::Message::MoveAttack);
  EXPECT_FALSE(e->isMove);
}

TEST(Enemy, HitsHurtDeathDropsTheBonusAndCoinsThenSwitchesOffAfterAMoment) {
  Field f;
  f.SetLevel(2, true);  // the random drop is granted too
  Enemy* e = f.Settled("Enemy2", {0, 2, 0});
  e->gameObject->SendMessage(Qelto::Message::SetBonus, TypeBullet::BulletLaser);
  // Settled gives 10 health, so 9.5 leaves 0.5: a hurt enemy that drops nothing yet. The following
  // 0.5 brings it to exactly zero, which already counts as death.
  e->gameObject->SendMessage(Qelto::Message::OnHit, 9.5f);
  EXPECT_FLOAT_EQ(e->Health, 0.5f);
  EXPECT_FALSE(e->isDie);
  EXPECT_TRUE(f.ActiveItems().empty());

  e->gameObject->SendMessage(Qelto::Message::OnHit, 0.5f);
  EXPECT_TRUE(e->isDie);
  EXPECT_EQ(e->Health, 0.0f);
  EXPECT_FALSE(e->gameObject->Child(0)->ActiveSelf());  // the body goes at once
  std::vector<Item*> drops = f.ActiveItems();
  // One drop is the bonus set above and the other is the random one. The bonus comes first in the
  // container.
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0]->typeItem, TypeItem::BonusBullet);
  EXPECT_EQ(drops[0]->typeBullet, TypeBullet::BulletLaser);
  EXPECT_TRUE(drops[1]->typeItem == TypeItem::Gold || drops[1]->typeItem == TypeItem::Silver ||
              drops[1]->typeItem == TypeItem::DuiGa);
  e->gameObject->SendMessage(Qelto::Message::OnHit, 5.0f);  // after death: nothing
  EXPECT_EQ(f.ActiveItems().size(), 2u);

  // The object stays active for about 0.3 s after its body is hidden: still on at 0.25 s, off by
  // 0.35 s.
  f.world().RunForGameTime(0.25f);
  EXPECT_TRUE(e->gameObject->ActiveSelf());
  f.world().RunForGameTime(0.1f);
  EXPECT_FALSE(e->gameObject->ActiveSelf());
  EXPECT_EQ(e->gameObject->SiblingIndex(), 0);  // where the loader's pool scan looks first
}

TEST(Enemy, ABonusOfNoneDropsNothingVisibleAndOtherKindsDropFood) {
  Field f;
  f.SetLevel(1, true);
  Enemy* e = f.Settled("Enemy7", {0, 2, 0});
  e->OnHit(10.0f);
  std::vector<Item*> drops = f.ActiveItems();
  // No SetBonus was sent, so the single drop is the random one and no bonus item appears beside
  // it.
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_TRUE(drops[0]->typeItem == TypeItem::DuiGa || drops[0]->typeItem == TypeItem::ThitGa1 ||
              drops[0]->typeItem == TypeItem::ThitGa2);
}

TEST(Enemy, OnlyInsideTheHitBoxCanItBeDamaged) {
  Field f;
  struct Case {
    Vector3 at;
    bool hurt;
  };
  // The limits are 3.6 sideways and 6.4 up and down, and both are exclusive: x 3.59 is hurt, x 3.6
  // is not.
  for (const Case& c : {Case{{3.59f, 6.39f, 0}, true}, Case{{3.6f, 0, 0}, false}, Case{{0, -6.4f, 0}, false},
                        Case{{-3.59f, -6.39f, 0}, true}, Case{{0, 7, 0}, false}}) {
    Enemy* e = f.Spawn("Enemy4");
    // Set by hand because no InitEnemy is sent; a fresh enemy for each case keeps the hits apart.
    e->Health = 10.0f;
    e->transform->SetPosition(c.at);
    e->OnHit(1.0f);
    EXPECT_EQ(e->Health < 10.0f, c.hurt) << c.at.x << ", " << c.at.y;
  }
}

TEST(Enemy, TheDisableEventHidesEnemiesInFlightAndKillsTheirTweens) {
  Field f;
  Enemy* e = f.Spawn("Enemy8", {-5, 0, 0});
  e->gameObject->SendMessage(Qelto::Message::InitEnemy, EnemyEntry{{{-5, 0, 0}, {0, 0, 0}}, Cell(), 1.0f});
  // This entry lasts 2 x 1 x 1 = 2 s, so half a second in, the tween is still running when the
  // event arrives.
  f.world().RunForGameTime(0.5f);
  ASSERT_TRUE(e->isMove);
  Engine::GameObject* other = f.Spawn("Enemy8")->gameObject;
  // Put in front beforehand: hiding the first enemy moves that one ahead, so this one is first
  // again only if hiding moves it too.
  other->SetAsFirstSibling();
  Qelto::EventDispatcher::Instance(f.world()).PostEvent(Qelto::EventID::Disable);
  EXPECT_FALSE(e->gameObject->ActiveSelf());
  EXPECT_FALSE(f.world().GetSystem<Engine::TweenSystem>()->IsTweening(e->gameObject));
  EXPECT_EQ(f.container->Child(0), other);  // hidden last, so first
}

TEST(Enemy, EveryKindHasItsOwnArt) {
  Field f;
  std::set<std::string> seen;
  for (int i = 0; i < Qelto::kTypeEnemyCount; ++i) {
    // The loader's name table is indexed by the enum value, which the typeEnemy check below
    // confirms. Meteor kinds keep an empty entry because they aren't spawned as enemies here.
    const std::string& name = f.loader->arrEnemy[static_cast<size_t>(i)];
    if (Qelto::IsMeteorKind(static_cast<Qelto::TypeEnemy>(i))) {
      EXPECT_TRUE(name.empty());
      continue;
    }
    Enemy* e = f.Spawn(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(static_cast<int>(e->typeEnemy), i) << name;
    const std::string& art = e->gameObject->Child(0)->GetComponent<Engine::SpriteRenderer>()->sprite;
    // insert reports false for a sprite name already in the set, so two kinds sharing art fail
    // here.
    EXPECT_TRUE(seen.insert(art).second) << art;
  }
  EXPECT_NE(dynamic_cast<ThanhChan*>(f.Spawn(std::string(Qelto::ToName(Qelto::kBarrierKind)))), nullptr);
}

}  // namespace
