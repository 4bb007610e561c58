/*
 * Exercises the ship's rocket from button click to blast: the flight, the damage to enemies on
 * screen, the clearing of harmful pickups and missiles, and the return of used objects to their
 * pools. Each test builds a fresh level, launches through the ship's own click handler, then steps
 * the world past the flight time and inspects what is left. Results are read from the play field's
 * children, the enemies' hit counts and the sibling order of a pool. Enemies and shots must be
 * placed before the clock reaches the end of the flight, because the blast acts at that moment.
 */
#include <gtest/gtest.h>

#include "enemies/BulletEnemy12.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/Rocket.h"
#include "shell/EventDispatcher.h"
#include "shell/MessageNames.h"
#include "tests/gameplay/PlayerTestSupport.h"

namespace {

using playertest::Level;

// Stops the ship's repeating fire, so that hits counted in these tests come from the rocket and
// not from stray bullets. The shield time is already run out by then.
struct RocketLevel : Level {
  RocketLevel() {
    Unshielded();
    ship()->CancelInvoke("FireBullet");
    manager->rocket = 3;
  }
  // Looks the rocket up by name under the play field. A null result shows a refused launch only in
  // a level that has not launched one before, since a used rocket stays there for reuse.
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
  // The box is 0.2 wide, so its left edge is at 3.9 - 0.1 = 3.8, just where the inside enemy's box
  // (3.2 to 3.8) ends. Together they pin down the right edge of the blast.
  auto* outside = level.Enemy({3.9f, 0.0f}, {0.2f, 0.2f});
  level.world().SetTimeScale(PlayerController::kSlowMotion);
  Engine::GameObject* rocket = level.Fire({-3.0f, -4.0f});
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(level.manager->rocket, 2);
  EXPECT_FLOAT_EQ(rocket->transform.Position().x, -3.0f);
  // RunFor counts unscaled time. With the world in slow motion, a flight on game time would still
  // be short of the middle here.
  level.world().RunFor(Rocket::kFlightTime + 0.02f);
  EXPECT_NEAR(rocket->transform.Position().x, 0.0f, 1e-4);
  EXPECT_NEAR(rocket->transform.Position().y, 0.0f, 1e-4);
  EXPECT_EQ(inside->HitsOf(Rocket::kDamage), 1);
  EXPECT_EQ(corner->HitsOf(Rocket::kDamage), 1);
  EXPECT_EQ(outside->HitsOf(Rocket::kDamage), 0);
  EXPECT_FALSE(rocket->GetComponent<Engine::SpriteRenderer>()->Enabled());
  EXPECT_TRUE(rocket->Find("Explosion")->ActiveSelf());
  EXPECT_NE(level.playField->Find(PlayerScene::kRocketBlast), nullptr) << "a small blast on each enemy";
  EXPECT_FALSE(LevelRun::Of(level.world()).isDie) << "the ship is not hit by its own rocket";

  level.world().RunForGameTime(Rocket::kLifetime + 0.1f);
  EXPECT_FALSE(rocket->ActiveSelf()) << "switched off after going off, back in the pool";
  for (size_t i = 0; i < level.playField->ChildCount(); ++i) {
    const Engine::GameObject* child = level.playField->Child(i);
    if (child->name == PlayerScene::kRocketBlast) {
      EXPECT_FALSE(child->ActiveSelf()) << "blast " << i;
    }
  }

  // The next rocket is the same one again, whole, and so are the blasts.
  const size_t objects = level.world().ObjectCount();
  // The object count is taken before this launch and compared after its blast, so a newly made
  // rocket or blast would show up as a difference.
  Engine::GameObject* again = level.Fire({1.0f, -4.0f});
  EXPECT_EQ(again, rocket);
  EXPECT_TRUE(again->ActiveSelf());
  EXPECT_TRUE(again->GetComponent<Engine::SpriteRenderer>()->Enabled());
  EXPECT_FALSE(again->Find("Explosion")->ActiveSelf());
  EXPECT_FLOAT_EQ(again->transform.Position().x, 1.0f);
  level.world().RunFor(Rocket::kFlightTime + 0.02f);
  EXPECT_EQ(corner->HitsOf(Rocket::kDamage), 2);
  EXPECT_TRUE(again->Find("Explosion")->ActiveSelf());
  EXPECT_EQ(level.world().ObjectCount(), objects) << "no new rocket or blast";
}

TEST(RocketTest, GoingOffPostsTheClearingEvent) {
  RocketLevel level;
  int posts = 0;
  Qelto::EventDispatcher::Instance(level.world())
      .RegisterListener(Qelto::EventID::BulletEnemy, [&posts](const std::any&) { ++posts; });
  level.Fire({0.0f, -4.0f});
  // The checks fall at 0.2 s and 0.35 s, so the flight has to end between them. These times are
  // written out, not taken from kFlightTime, and need changing along with it.
  level.world().RunFor(0.2f);
  EXPECT_EQ(posts, 0);
  level.world().RunFor(0.15f);
  EXPECT_EQ(posts, 1);
}

// An enemy that goes away at its first hit, with two hit boxes on screen.
class Fragile : public Engine::Component {
 public:
  Fragile() {
    Handle(Qelto::Message::OnHit, std::function<void(float)>([this](float) {
             ++hits;
             // Switches off the parent of both hit boxes while the blast is still being dealt out,
             // so the second box is inactive by its turn.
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
  // One blast reaches two boxes with the same parent; without a check for boxes switched off
  // meanwhile the count would be 2.
  EXPECT_EQ(fragile->hits, 1);
}

// Loose objects under one pool, behind a first child that never moves, so that going back
// to the pool shows as becoming the first child.
struct ShotField {
  explicit ShotField(Engine::World& world) : world(world) {
    pool = world.CreateObject("Pool");
    world.CreateObject("Front", pool)->SetActive(false);
  }
  Engine::GameObject* Pickup(TypeItem kind, Engine::Vector2 at) {
    Engine::GameObject* o = Shot("Pickup", at);
    o->AddComponent<Item>()->typeItem = kind;
    return o;
  }
  Engine::GameObject* Missile(Engine::Vector2 at) {
    Engine::GameObject* o = Shot("Missile", at);
    o->AddComponent<BulletEnemy12>()->Init(at);
    return o;
  }
  // Walks the children in order: with Missile, Front, Pickup the missile gives true and the pickup
  // false. An object outside the pool also gives false.
  bool BeforeFront(const Engine::GameObject* o) const {
    for (size_t i = 0; i < pool->ChildCount(); ++i) {
      if (pool->Child(i)->name == "Front") return false;
      if (pool->Child(i) == o) return true;
    }
    return false;
  }
  // Counts blasts whether active or not, within 0.001 of the point. The shots stand well apart, so
  // a blast can match only one of them.
  size_t BlastsAt(const Engine::GameObject& field, Engine::Vector2 at) const {
    size_t n = 0;
    for (size_t i = 0; i < field.ChildCount(); ++i) {
      const Engine::GameObject* c = field.Child(i);
      if (c->name == PlayerScene::kRocketBlast &&
          Engine::Vector2::Distance(c->transform.Position(), at) < 1e-3f)
        ++n;
    }
    return n;
  }

  Engine::World& world;
  Engine::GameObject* pool = nullptr;

 private:
  Engine::GameObject* Shot(const char* name, Engine::Vector2 at) {
    Engine::GameObject* o = world.CreateObject(name, pool);
    o->transform.SetPosition(at);
    o->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = {0.3f, 0.3f}, .isTrigger = true});
    return o;
  }
};

TEST(RocketTest, WipesOutTheEnemyBombsShotsAndMissilesOnScreenAndNothingElse) {
  RocketLevel level;
  ShotField field(level.world());
  struct Case {
    TypeItem kind;
    Engine::Vector2 at;
    bool wiped;
  };
  // The harmless kinds stand on screen and the last egg is a harmful kind off to the side, so
  // neither kind nor place alone decides the outcome.
  const Case cases[] = {
      {TypeItem::Trung, {1.0f, 2.0f}, true},         {TypeItem::Shit, {-1.0f, 3.0f}, true},
      {TypeItem::BulletSpace, {2.0f, -2.0f}, true},  {TypeItem::BulletEnemy9, {-2.0f, 5.0f}, true},
      {TypeItem::Gold, {0.5f, 1.0f}, false},         {TypeItem::DuiGa, {-0.5f, 1.0f}, false},
      {TypeItem::BonusBullet, {1.5f, -1.0f}, false}, {TypeItem::Trung, {3.8f, 0.0f}, false},
  };
  std::vector<Engine::GameObject*> pickups;
  for (const Case& c : cases) pickups.push_back(field.Pickup(c.kind, c.at));
  Engine::GameObject* missile = field.Missile({-1.5f, -2.5f});
  Engine::GameObject* farMissile = field.Missile({0.0f, 7.5f});
  level.world().Frame();

  level.Fire({0.0f, -4.0f});
  level.world().RunFor(Rocket::kFlightTime + 0.02f);
  for (size_t i = 0; i < pickups.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(pickups[i]->ActiveSelf(), !c.wiped) << "pickup " << i;
    EXPECT_EQ(field.BlastsAt(*level.playField, c.at), c.wiped ? 1u : 0u) << "pickup " << i;
  }
  EXPECT_FALSE(missile->ActiveSelf());
  EXPECT_FALSE(missile->GetComponent<BulletEnemy12>()->isMove);
  // Compared with where the missile is now, not where it was launched, as it may have flown on
  // before the blast.
  EXPECT_EQ(field.BlastsAt(*level.playField, missile->transform.Position()), 1u);
  EXPECT_TRUE(farMissile->ActiveSelf()) << "a missile above the screen flies on";
  // Each wiped shot went ahead of the pool's first child, where the next launch looks.
  for (size_t i = 0; i < pickups.size(); ++i)
    EXPECT_EQ(field.BeforeFront(pickups[i]), cases[i].wiped) << "pickup " << i;
  EXPECT_TRUE(field.BeforeFront(missile));
}

TEST(ItemTest, HarmfulKindsAreTheEnemyBombsAndShots) {
  // Goes through every value below kTypeItemCount, so a new harmful kind fails here until it is
  // added to the expected list.
  for (int k = 0; k < kTypeItemCount; ++k) {
    const auto kind = static_cast<TypeItem>(k);
    const bool expected = kind == TypeItem::Trung || kind == TypeItem::Shit ||
                          kind == TypeItem::BulletSpace || kind == TypeItem::BulletEnemy9;
    EXPECT_EQ(Item::Harmful(kind), expected) << k;
  }
}

TEST(RocketTest, NoRocketsNoLaunch) {
  RocketLevel level;
  level.manager->rocket = 0;
  // The level is fresh, so null means no rocket object was made at all; the count must also stay
  // at 0 and not drop to -1.
  EXPECT_EQ(level.Fire({0.0f, -4.0f}), nullptr);
  EXPECT_EQ(level.manager->rocket, 0);
}

}  // namespace
