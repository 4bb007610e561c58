/*
 * Launches pooled items into a test field and checks how they move, what a contact with the ship
 * or its shield does, and when they are switched off again. Items come out of the scheduler's pool
 * through Launch, are driven by frames, by contacts dispatched by hand or by posted events, and
 * are judged by their active flag, their position and the manager's score and mana. Items that
 * must hear events first need a frame in which their Start runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/LevelRun.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/enemies/EnemyTestFixture.h"

namespace {

using enemytest::Field;

// Switches the object on before Init, so an Init that turns the item down can switch it off again
// and the caller sees an inactive object. The weapon matters for bonuses and for BulletEnemy9,
// which takes it as a direction.
Item* Launch(Field& f, TypeItem kind, TypeBullet weapon = TypeBullet::Bullet1,
             Engine::Vector3 at = {0, 2, 0}) {
  Item* item = f.scheduler->GetPool(kind, f.scheduler->TemplateOf(kind));
  item->gameObject->SetActive(true);
  item->Init(at, weapon);
  return item;
}

TEST(Item, EveryKindLaunchesAsItShould) {
  Field f;
  struct Case {
    TypeItem kind;
    float speed;
    bool tossed;
  };
  for (const Case& c :
       {Case{TypeItem::Trung, 7, false}, Case{TypeItem::Shit, 5, false},
        Case{TypeItem::BonusBullet, 3, false}, Case{TypeItem::DuiGa, 0, true}, Case{TypeItem::Gold, 0, true},
        Case{TypeItem::Silver, 0, true}, Case{TypeItem::ThitGa1, 0, true}, Case{TypeItem::ThitGa2, 0, true},
        Case{TypeItem::BulletEnemy9, 4, false}, Case{TypeItem::Hamberger, 0, false}}) {
    Item* item = Launch(f, c.kind);
    EXPECT_EQ(item->speed, c.speed) << ToName(c.kind);
    // A threshold instead of an exact scale: tossed kinds need a real pull of gravity, while the
    // others must stay under 0.5.
    EXPECT_EQ(item->rigid2D->GravityScale() >= 0.5f, c.tossed) << ToName(c.kind);
    f.world().RunForGameTime(0.5f);
    if (c.speed > 0.0f) {
      EXPECT_LT(item->transform->Position().y, 2.0f) << ToName(c.kind);
    }
  }
  EXPECT_EQ(Launch(f, TypeItem::Trung)->gameObject->GetComponent<Engine::SpriteRenderer>()->sprite,
            f.scheduler->spriteItems[0]);
  // The weapon picks the side here: Bullet1 sends the shot right, Bullet2 left, and half a second
  // must carry it more than 0.5 units from x 0.
  Item* right = Launch(f, TypeItem::BulletEnemy9, TypeBullet::Bullet1);
  Item* left = Launch(f, TypeItem::BulletEnemy9, TypeBullet::Bullet2);
  f.world().RunForGameTime(0.5f);
  EXPECT_GT(right->transform->Position().x, 0.5f);
  EXPECT_LT(left->transform->Position().x, -0.5f);
  // A bonus without a weapon is switched off by Init, though Launch had just switched it on.
  Item* none = Launch(f, TypeItem::BonusBullet, TypeBullet::None);
  EXPECT_FALSE(none->gameObject->ActiveSelf());
  Item* laser = Launch(f, TypeItem::BonusBullet, TypeBullet::BulletLaser);
  EXPECT_EQ(laser->gameObject->GetComponent<Engine::SpriteRenderer>()->sprite, f.scheduler->spriteBullets[5]);
}

struct Touch {
  TypeItem kind;
  int score;
  int mana;
  bool hitsShip;
};

// Runs the whole table in one field, so results are differences from readings taken just before
// each contact. In the trigger table the score stands at 13 after DuiGa, ThitGa1 and ThitGa2; Gold
// takes it to 15, and 15 - 13 = 2 is compared.
void ExpectContacts(bool trigger, std::initializer_list<Touch> table) {
  Field f;
  Engine::GameObject* ship = f.world().CreateObject("Ship", f.playField);
  ship->tag = "Player";
  auto* hits = ship->AddComponent<enemytest::Recorder>();
  auto* collider = ship->AddComponent<Engine::Collider>();
  for (const Touch& t : table) {
    Item* item = Launch(f, t.kind, TypeBullet::Bullet2);
    const int score = f.manager->score, mana = f.manager->mana, before = hits->hits;
    if (trigger)
      Engine::ContactDispatch::TriggerEnter(*item, *collider);
    else
      Engine::ContactDispatch::CollisionEnter(*item, *collider);
    EXPECT_EQ(f.manager->score - score, t.score) << ToName(t.kind);
    EXPECT_EQ(f.manager->mana - mana, t.mana) << ToName(t.kind);
    EXPECT_EQ(hits->hits - before, t.hitsShip ? 1 : 0) << ToName(t.kind);
    EXPECT_FALSE(item->gameObject->ActiveSelf()) << ToName(t.kind);
  }
  // A dead ship is left alone.
  LevelRun::Of(f.world()).isDie = true;
  Item* egg = Launch(f, TypeItem::Trung);
  Engine::ContactDispatch::TriggerEnter(*egg, *collider);
  EXPECT_TRUE(egg->gameObject->ActiveSelf());
  LevelRun::Of(f.world()).isDie = false;
}

TEST(Item, TriggerContactsWithTheShip) {
  ExpectContacts(true, {{TypeItem::DuiGa, 3, 1, false},
                        {TypeItem::ThitGa1, 5, 5, false},
                        {TypeItem::ThitGa2, 5, 5, false},
                        {TypeItem::Gold, 2, 0, false},
                        {TypeItem::Silver, 1, 0, false},
                        {TypeItem::Hamberger, 0, 7, false},
                        {TypeItem::Trung, 0, 0, true},
                        {TypeItem::Shit, 0, 0, true},
                        {TypeItem::BulletEnemy9, 0, 0, true}});
}

// Coins are worth more here than by trigger, Gold 15 against 2 and Silver 10 against 1, while
// Hamberger gives no mana and BulletEnemy9 doesn't hit the ship. The two tables must therefore
// stay separate.
TEST(Item, SolidCollisionsWithTheShip) {
  ExpectContacts(false, {{TypeItem::DuiGa, 3, 1, false},
                         {TypeItem::ThitGa1, 5, 5, false},
                         {TypeItem::Gold, 15, 0, false},
                         {TypeItem::Silver, 10, 0, false},
                         {TypeItem::Hamberger, 0, 0, false},
                         {TypeItem::BulletEnemy9, 0, 0, false},
                         {TypeItem::Trung, 0, 0, true},
                         {TypeItem::Shit, 0, 0, true}});
}

// The Safe tag marks the shield: it uses up food without score, yet passes a weapon bonus on as a
// Bullet event.
TEST(Item, WeaponBonusesAndTheShield) {
  Field f;
  Engine::GameObject* shield = f.world().CreateObject("Shield", f.playField);
  shield->tag = "Safe";
  auto* collider = shield->AddComponent<Engine::Collider>(Engine::ColliderDef{.isTrigger = true});
  Item* food = Launch(f, TypeItem::DuiGa);
  Engine::ContactDispatch::TriggerEnter(*food, *collider);
  EXPECT_FALSE(food->gameObject->ActiveSelf());
  EXPECT_EQ(f.manager->score, 0);
  TypeBullet granted = TypeBullet::None;
  Qelto::EventDispatcher::Instance(f.world()).RegisterListener(
      Qelto::EventID::Bullet, [&granted](const std::any& p) { Qelto::PayloadAs(p, granted); });
  Item* bonus = Launch(f, TypeItem::BonusBullet, TypeBullet::Bullet4);
  Engine::ContactDispatch::TriggerEnter(*bonus, *collider);
  EXPECT_EQ(granted, TypeBullet::Bullet4);
}

TEST(Item, TheRocketClearsHarmfulShotsOnScreenOnly) {
  Field f;
  f.world().Frame();
  // The two eggs straddle the side limit, which lies between x 3.5 and 3.7; y 6.4 still counts as
  // on screen.
  Item* inside = Launch(f, TypeItem::Trung, TypeBullet::Bullet1, {3.5f, 6.4f, 0});
  Item* outside = Launch(f, TypeItem::Trung, TypeBullet::Bullet1, {3.7f, 0, 0});
  Item* coin = Launch(f, TypeItem::Gold, TypeBullet::Bullet1, {0, 0, 0});
  f.world().Frame();  // their Start registers them
  // The frame above moved the falling eggs, so both go back to their spots before the event tests
  // their positions.
  inside->transform->SetPosition({3.5f, 6.4f, 0});
  outside->transform->SetPosition({3.7f, 0, 0});
  Qelto::EventDispatcher::Instance(f.world()).PostEvent(Qelto::EventID::BulletEnemy);
  EXPECT_FALSE(inside->gameObject->ActiveSelf());
  EXPECT_TRUE(outside->gameObject->ActiveSelf());
  EXPECT_TRUE(coin->gameObject->ActiveSelf());
  const TypeItem harmful[] = {TypeItem::Trung, TypeItem::Shit};
  EXPECT_TRUE(outside->checkTypes(harmful));
  EXPECT_FALSE(coin->checkTypes(harmful));
  Qelto::EventDispatcher::Instance(f.world()).PostEvent(Qelto::EventID::Disable);
  EXPECT_FALSE(coin->gameObject->ActiveSelf());
}

TEST(Item, ACoinBouncesOnTheFloorAndGoesOnceItLiesStill) {
  Field f;
  Item* coin = Launch(f, TypeItem::Gold, TypeBullet::Bullet1, {0, -5, 0});
  bool touched = false;
  // At most 900 frames, 15 seconds at 60 a second; the loop ends early once the coin switches
  // itself off.
  for (int i = 0; i < 60 * 15 && coin->gameObject->ActiveSelf(); ++i) {
    f.world().Frame();
    touched = touched || coin->transform->Position().y < -6.4f;
  }
  EXPECT_TRUE(touched);
  EXPECT_FALSE(coin->gameObject->ActiveSelf());
  Item* egg = Launch(f, TypeItem::Trung, TypeBullet::Bullet1, {0, -5, 0});
  f.world().RunForGameTime(1.0f);
  EXPECT_FALSE(egg->gameObject->ActiveSelf());
}

// A coin can roll along the floor without ever lying still; once out of the field it goes back
// to the front of its pool all the same.
TEST(Item, APickupThatLeavesTheFieldGoesBackToItsPool) {
  struct Case {
    TypeItem kind;
    Engine::Vector3 at;
    bool stays;
  };
  // The side limit lies between 3.9 and 4.1, and a pickup at y -8.1 is below the field. The second
  // Gold case is past the side while down near the floor.
  for (const Case& c :
       {Case{TypeItem::Gold, {3.9f, 0, 0}, true}, Case{TypeItem::Gold, {4.1f, -6.5f, 0}, false},
        Case{TypeItem::DuiGa, {-4.1f, 2, 0}, false}, Case{TypeItem::Silver, {0, -8.1f, 0}, false},
        Case{TypeItem::Trung, {-4.1f, 0, 0}, false}}) {
    Field f;
    Item* item = Launch(f, c.kind);
    Launch(f, TypeItem::Gold);  // another switched-on pickup ahead of it in the pool
    item->transform->SetPosition(c.at);
    if (item->rigid2D) item->rigid2D->SetGravityScale(0.0f);
    f.world().Frame();
    EXPECT_EQ(item->gameObject->ActiveSelf(), c.stays) << ToName(c.kind) << " at " << c.at.x;
    if (!c.stays) {
      // Being inactive isn't enough: the item must also stand first among its siblings.
      EXPECT_EQ(item->gameObject->SiblingIndex(), 0) << ToName(c.kind);
    }
  }
}

}  // namespace
