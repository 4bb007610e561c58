/*
 * Checks what a volley looks like and how its shots are pooled. A table lists the expected shots
 * for four weapons at levels 1 to 12; Expected() turns each row's text into ShotEntry values that
 * are compared with what AddBullet() launches. The remaining tests cover level limits, cases with
 * no volley and the pool. A pool is the child list of a manager object, where an inactive child is
 * an idle shot, and the order of the children decides which shots are reused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gameplay/Bullet.h"
#include "gameplay/Bullet4.h"
#include "gameplay/BulletManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/WeaponPatterns.h"
#include "tests/gameplay/PlayerTestSupport.h"

namespace {

using playertest::Level;

// Every row of the four weapons' tables, as the design sheet writes it. Bullet1 shots are
// (dx, dy, angle, damage) at the row's speed; Bullet2 shots (dx, dy, damage, speed); Bullet3
// and Bullet4 shots (dx, dy, damage) at the row's speed.
struct Row {
  TypeBullet weapon;
  // Weapon level, and also how many shots are gathered from the pool, which can be more than are
  // launched.
  int n;
  // Speed shared by the row's shots. It is 0 in the Bullet2 rows, where each shot carries its own
  // speed.
  float speed;
  // Shots actually launched, which can be below n: Bullet2 at level 4 gathers four and launches
  // three. It also guards the parsing of the text, since a missing number changes the parsed
  // count.
  size_t count;
  // Order matters, because the test pairs the first tuple with the first active child of the pool,
  // and so on.
  const char* shots;
};
const Row kRows[] = {
    {TypeBullet::Bullet1, 1, 8, 1, "(0, 0, 0, 1)"},
    {TypeBullet::Bullet1, 2, 8, 2, "(0.08, 0, 0, 1) (-0.08, 0, 0, 1)"},
    {TypeBullet::Bullet1, 3, 8, 3, "(0, 0, 0, 1) (-0.08, 0, 7.5, 1) (0.08, 0, -7.5, 1)"},
    {TypeBullet::Bullet1, 4, 8, 4, "(0, 0, -3.75, 1) (0, 0, 3.75, 1) (0, 0, -11.5, 1) (0, 0, 11.5, 1)"},
    {TypeBullet::Bullet1, 5, 8, 5,
     "(0, 0, 0, 1) (0, 0, -7.5, 1) (0, 0, 7.5, 1) (0, 0, -15, 1) (0, 0, 15, 1)"},
    {TypeBullet::Bullet1, 6, 8, 6,
     "(0.08, 0, 0, 1) (-0.08, 0, 0, 1) (0, 0, -7.5, 1) (0, 0, 7.5, 1) (0, 0, -15, 1) (0, 0, 15, 1)"},
    {TypeBullet::Bullet1, 7, 8, 7,
     "(0, 0.1, 0, 1) (-0.08, 0, 7.5, 1) (-0.08, 0, 15, 1) (0.08, 0, -7.5, 1) (0.08, 0, -15, 1) (-0.08, 0, "
     "-7.5, 1) (0.08, 0, 7.5, 1)"},
    {TypeBullet::Bullet1, 8, 8, 8,
     "(0.08, 0, 0, 1) (-0.08, 0, 0, 1) (0.08, 0, -7.5, 1) (0.08, 0, 7.5, 1) (-0.08, 0, -7.5, 1) (-0.08, 0, "
     "7.5, 1) (0, 0, 15, 1) (0, 0, -15, 1)"},
    {TypeBullet::Bullet1, 9, 8, 9,
     "(0, 0, 0, 2) (-0.08, 0, -7.5, 1) (-0.08, 0, 7.5, 1) (0.08, 0, 7.5, 1) (0.08, 0, -7.5, 1) (0.08, 0, "
     "-15, 1) (0.08, 0, 15, 1) (-0.08, 0, -15, 1) (-0.08, 0, 15, 1)"},
    {TypeBullet::Bullet1, 10, 8, 10,
     "(0.08, 0, 0, 2) (-0.08, 0, 0, 2) (0.08, 0, -7.5, 1) (0.08, 0, 7.5, 1) (-0.08, 0, -7.5, 1) (-0.08, 0, "
     "7.5, 1) (0.08, 0, 15, 1) (0.08, 0, -15, 1) (-0.08, 0, -15, 1) (-0.08, 0, 15, 1)"},
    {TypeBullet::Bullet1, 11, 10, 10,
     "(0.08, 0, 0, 1) (-0.08, 0, 0, 2) (0.08, 0, -7.5, 1) (0.08, 0, 7.5, 2) (-0.08, 0, -7.5, 1) (-0.08, 0, "
     "7.5, 2) (0.08, 0, 15, 1) (0.08, 0, -15, 2) (-0.08, 0, -15, 1) (-0.08, 0, 15, 2)"},
    {TypeBullet::Bullet1, 12, 12, 12,
     "(0.08, 0, 0, 2) (-0.08, 0, 0, 2) (0.08, 0, -7.5, 2) (0.08, 0, 7.5, 2) (-0.08, 0, -7.5, 2) (-0.08, 0, "
     "7.5, 2) (0.08, 0, 15, 2) (0.08, 0, -15, 2) (-0.08, 0, -15, 2) (-0.08, 0, 15, 2) (-0.1, 0, -22.5, 2) "
     "(0.1, 0, 22.5, 2)"},
    {TypeBullet::Bullet2, 1, 0, 1, "(0, 0, 1.8, 6)"},
    {TypeBullet::Bullet2, 2, 0, 2, "(0.12, 0, 1.8, 6) (-0.12, 0, 1.8, 6)"},
    {TypeBullet::Bullet2, 3, 0, 3, "(0, 0, 1.8, 6) (-0.17, -0.1, 1.8, 6) (0.17, -0.1, 1.8, 6)"},
    {TypeBullet::Bullet2, 4, 0, 3, "(0, 0, 1.8, 6.1) (-0.15, -0.15, 1.8, 6) (0.15, -0.15, 1.8, 6)"},
    {TypeBullet::Bullet2, 5, 0, 5,
     "(0, 0.15, 1.8, 6) (-0.15, 0, 1.8, 6) (0.15, 0, 1.8, 6) (-0.3, -0.15, 1.8, 6) (0.3, -0.15, 1.8, 6)"},
    {TypeBullet::Bullet2, 6, 0, 5,
     "(0, 0.15, 1.8, 6.1) (-0.17, 0, 1.8, 6) (0.17, 0, 1.8, 6) (-0.32, -0.15, 1.8, 6) (0.32, -0.15, 1.8, 6)"},
    {TypeBullet::Bullet2, 7, 0, 5,
     "(0, 0.15, 2.8, 6.1) (-0.19, 0, 1.8, 6) (0.19, 0, 1.8, 6) (-0.34, -0.15, 1.8, 6) (0.34, -0.15, 1.8, 6)"},
    {TypeBullet::Bullet2, 8, 0, 5,
     "(0, 0.15, 1.9, 6.1) (-0.17, 0, 1.9, 6.1) (0.17, 0, 1.9, 6.1) (-0.32, -0.15, 1, 6) (0.32, -0.15, 1, 6)"},
    {TypeBullet::Bullet2, 9, 0, 5,
     "(0, 0.15, 2.8, 6.2) (-0.19, 0, 2, 6.1) (0.19, 0, 2, 6.1) (-0.36, -0.15, 1, 6) (0.36, -0.15, 1, 6)"},
    {TypeBullet::Bullet2, 10, 0, 5,
     "(0, 0.15, 2, 6.1) (-0.17, 0, 2, 6.1) (0.17, 0, 2, 6.1) (-0.34, -0.15, 2, 6.1) (0.34, -0.15, 2, 6.1)"},
    {TypeBullet::Bullet2, 11, 0, 5,
     "(0, 0.15, 3, 6.2) (-0.19, 0, 2, 6.1) (0.19, 0, 2, 6.1) (-0.36, -0.15, 2, 6.1) (0.36, -0.15, 2, 6.1)"},
    {TypeBullet::Bullet2, 12, 0, 5,
     "(0, 0.15, 3, 6.2) (-0.19, 0, 3, 6.2) (0.19, 0, 3, 6.2) (-0.38, -0.15, 2, 6.1) (0.38, -0.15, 2, 6.1)"},
    {TypeBullet::Bullet3, 1, 30, 1, "(0, 0, 0.75)"},
    {TypeBullet::Bullet3, 2, 30, 2, "(0.12, 0, 0.75) (-0.12, 0, 0.75)"},
    {TypeBullet::Bullet3, 3, 30, 3, "(0, 0, 0.8) (-0.17, -0.12, 0.9) (0.17, -0.12, 0.8)"},
    {TypeBullet::Bullet3, 4, 30, 4, "(-0.25, -0.15, 0.8) (0.25, -0.15, 0.8) (0.08, 0, 0.8) (-0.08, 0, 0.8)"},
    {TypeBullet::Bullet3, 5, 30, 5,
     "(0, 0.15, 0.9) (-0.15, 0, 0.9) (0.15, 0, 0.9) (-0.3, -0.15, 0.9) (0.3, -0.15, 0.9)"},
    {TypeBullet::Bullet3, 6, 30, 5,
     "(0, 0.15, 1.6) (-0.17, 0, 0.9) (0.17, 0, 0.9) (-0.32, -0.15, 0.9) (0.32, -0.15, 0.9)"},
    {TypeBullet::Bullet3, 7, 30, 5,
     "(0, 0.15, 2) (-0.19, 0, 0.9) (0.19, 0, 0.9) (-0.34, -0.15, 0.9) (0.34, -0.15, 0.9)"},
    {TypeBullet::Bullet3, 8, 30, 5,
     "(0, 0.15, 1.8) (-0.17, 0, 1.8) (0.17, 0, 1.8) (-0.32, -0.15, 1) (0.32, -0.15, 1)"},
    {TypeBullet::Bullet3, 9, 30, 5,
     "(0, 0.15, 2) (-0.19, 0, 1.8) (0.19, 0, 1.8) (-0.36, -0.15, 1.2) (0.36, -0.15, 1.2)"},
    {TypeBullet::Bullet3, 10, 30, 5,
     "(0, 0.15, 1.6) (-0.17, 0, 1.6) (0.17, 0, 1.6) (-0.34, -0.15, 1.6) (0.34, -0.15, 1.6)"},
    {TypeBullet::Bullet3, 11, 30, 5,
     "(0, 0.15, 2) (-0.19, 0, 1.7) (0.19, 0, 1.7) (-0.36, -0.15, 1.7) (0.36, -0.15, 1.7)"},
    {TypeBullet::Bullet3, 12, 30, 5,
     "(0, 0.15, 2) (-0.19, 0, 2) (0.19, 0, 2) (-0.38, -0.15, 1.9) (0.38, -0.15, 1.9)"},
    {TypeBullet::Bullet4, 1, 15, 1, "(0, 0, 1.2)"},
    {TypeBullet::Bullet4, 2, 30, 2, "(0.12, 0, 0.75) (-0.12, 0, 0.75)"},
    {TypeBullet::Bullet4, 3, 30, 3, "(0, 0, 0.8) (-0.17, -0.12, 0.9) (0.17, -0.12, 0.8)"},
    {TypeBullet::Bullet4, 4, 30, 4, "(-0.25, -0.15, 0.8) (0.25, -0.15, 0.8) (0.08, 0, 0.8) (-0.08, 0, 0.8)"},
    {TypeBullet::Bullet4, 5, 30, 5,
     "(0, 0.15, 0.9) (-0.15, 0, 0.9) (0.15, 0, 0.9) (-0.3, -0.15, 0.9) (0.3, -0.15, 0.9)"},
    {TypeBullet::Bullet4, 6, 30, 5,
     "(0, 0.15, 1.6) (-0.17, 0, 0.9) (0.17, 0, 0.9) (-0.32, -0.15, 0.9) (0.32, -0.15, 0.9)"},
    {TypeBullet::Bullet4, 7, 30, 5,
     "(0, 0.15, 2) (-0.19, 0, 0.9) (0.19, 0, 0.9) (-0.34, -0.15, 0.9) (0.34, -0.15, 0.9)"},
    {TypeBullet::Bullet4, 8, 30, 5,
     "(0, 0.15, 1.8) (-0.17, 0, 1.8) (0.17, 0, 1.8) (-0.32, -0.15, 1) (0.32, -0.15, 1)"},
    {TypeBullet::Bullet4, 9, 30, 5,
     "(0, 0.15, 2) (-0.19, -0.25, 1.8) (0.19, -0.25, 1.8) (-0.36, -0.5, 1.2) (0.36, -0.5, 1.2)"},
    {TypeBullet::Bullet4, 10, 30, 5,
     "(0, 0.15, 1.6) (-0.4, -0.3, 1.6) (0.4, -0.3, 1.6) (-0.8, -0.6, 1.6) (0.8, -0.6, 1.6)"},
    {TypeBullet::Bullet4, 11, 30, 5,
     "(0, 0.15, 2) (-0.3, -0.3, 1.7) (0.3, -0.3, 1.7) (-0.8, -0.6, 1.7) (0.8, -0.6, 1.7)"},
    {TypeBullet::Bullet4, 12, 30, 5,
     "(0, 0.15, 2) (-0.5, -0.3, 2) (0.5, -0.3, 2) (-0.8, -0.6, 1.9) (0.8, -0.6, 1.9)"},
};

// The shots of a row written as tuples of `width` numbers.
std::vector<ShotEntry> Expected(const Row& row) {
  // Brackets and commas become spaces so that plain stream reading finds the numbers: "(0.08, 0,
  // 0, 1)" is read as 0.08, 0, 0 and 1.
  std::string cleaned;
  for (const char* p = row.shots; *p; ++p) cleaned += (*p == '(' || *p == ')' || *p == ',') ? ' ' : *p;
  std::istringstream in(cleaned);
  std::vector<float> v;
  // Reading ends at the end of the text or at the first thing that is not a number, so a typing
  // error in a row shows up as too few shots.
  for (float x; in >> x;) v.push_back(x);
  std::vector<ShotEntry> out;
  // Width is the count of numbers per shot: four for Bullet1 and Bullet2, three for the other two.
  size_t width = row.weapon == TypeBullet::Bullet1 || row.weapon == TypeBullet::Bullet2 ? 4 : 3;
  // An incomplete tuple at the end is dropped, and the comparison with row.count then reveals it.
  for (size_t i = 0; i + width <= v.size(); i += width) {
    // ShotEntry takes dx, dy, angle, damage, speed. Only Bullet1 text has an angle, so the other
    // weapons get 0 there: Bullet2's (0, 0.15, 2.8, 6.1) becomes 0, 0.15, 0, 2.8, 6.1.
    if (row.weapon == TypeBullet::Bullet1)
      out.push_back({v[i], v[i + 1], v[i + 2], v[i + 3], row.speed});
    else if (row.weapon == TypeBullet::Bullet2)
      out.push_back({v[i], v[i + 1], 0.0f, v[i + 2], v[i + 3]});
    else
      out.push_back({v[i], v[i + 1], 0.0f, v[i + 2], row.speed});
  }
  return out;
}

TEST(BulletManagerTest, EveryTableRowFiresItsShots) {
  // Four weapons with twelve levels each; a row lost from the table would otherwise go unnoticed.
  ASSERT_EQ(std::size(kRows), 48u);
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << "weapon " << static_cast<int>(row.weapon) << " n " << row.n);
    std::vector<ShotEntry> expected = Expected(row);
    ASSERT_EQ(expected.size(), row.count);
    // A new level per row keeps shots of the previous row out of the pool, so that the active
    // children found below belong to this volley.
    Level level;
    level.Alive();
    level.manager->typeBullet = row.weapon;
    level.manager->bullet = row.n;
    // Bullet4 shots live under a pool object of their own, and their component is Bullet4 instead
    // of Bullet.
    bool light = row.weapon == TypeBullet::Bullet4;
    Engine::GameObject& pool = light ? *level.built.bulletManager->trnBullet4Manager->gameObject
                                     : *level.built.bulletManager->gameObject;
    size_t before = pool.ChildCount();
    level.built.bulletManager->AddBullet();
    // The pool grows by n and not by row.count, because gathering happens before the pattern
    // decides how many shots it uses.
    ASSERT_EQ(pool.ChildCount() - before, static_cast<size_t>(row.n)) << "n shots gathered";
    ASSERT_EQ(level.ActiveChildren(pool), row.count) << "shots launched";
    // No frame runs between AddBullet() and these checks, so the shots are still at their starting
    // offsets from the muzzle.
    Engine::Vector3 muzzle = level.ship()->MuzzlePosition();
    size_t launched = 0;
    for (size_t i = 0; i < pool.ChildCount() && launched < row.count; ++i) {
      Engine::GameObject* shot = pool.Child(i);
      // Gathered shots that the pattern left out stay inactive and must not use up an expected
      // entry.
      if (!shot->ActiveSelf()) continue;
      const ShotEntry& e = expected[launched++];
      Engine::Vector3 p = shot->transform.Position();
      EXPECT_NEAR(p.x - muzzle.x, e.dx, 1e-4) << "shot " << launched;
      EXPECT_NEAR(p.y - muzzle.y, e.dy, 1e-4) << "shot " << launched;
      EXPECT_FLOAT_EQ(shot->transform.localRotation, e.angle) << "shot " << launched;
      // Both components are used through PlayerShot, so that damage and speed are read the same
      // way for the two kinds.
      const PlayerShot* s = light ? static_cast<const PlayerShot*>(shot->GetComponent<Bullet4>())
                                  : static_cast<const PlayerShot*>(shot->GetComponent<Bullet>());
      ASSERT_NE(s, nullptr);
      EXPECT_FLOAT_EQ(s->damage, e.damage) << "shot " << launched;
      // A Bullet4 shot starts at half the speed in its row: 15 becomes 7.5 and 30 becomes 15.
      EXPECT_FLOAT_EQ(s->speed, light ? e.speed * 0.5f : e.speed) << "shot " << launched;
    }
  }
}

TEST(BulletManagerTest, LevelZeroFiresLevelOneAndHighLevelsOrMaximumModeTheLastRow) {
  // The level is held within 1 to 12: 0 and -3 give 1, and 25 gives 12. Maximum mode gives 12
  // whatever the level.
  EXPECT_EQ(WeaponPatterns::VolleySize(0, false), 1);
  EXPECT_EQ(WeaponPatterns::VolleySize(-3, false), 1);
  EXPECT_EQ(WeaponPatterns::VolleySize(25, false), 12);
  EXPECT_EQ(WeaponPatterns::VolleySize(2, true), 12);
  for (TypeBullet weapon :
       {TypeBullet::Bullet1, TypeBullet::Bullet2, TypeBullet::Bullet3, TypeBullet::Bullet4}) {
    Level level;
    level.Alive();
    level.manager->typeBullet = weapon;
    // Level 3 is set on purpose, so that passing shows maximum mode overrides it.
    level.manager->bullet = 3;
    level.ship()->isMaxBullet = true;
    Engine::GameObject& pool = weapon == TypeBullet::Bullet4
                                   ? *level.built.bulletManager->trnBullet4Manager->gameObject
                                   : *level.built.bulletManager->gameObject;
    size_t before = level.ActiveChildren(pool);
    level.built.bulletManager->AddBullet();
    // Compared with the size of the last row and not with 12, since only Bullet1 launches twelve
    // there; the other three weapons launch five.
    EXPECT_EQ(level.ActiveChildren(pool) - before, WeaponPatterns::Pattern(weapon, 12).size());
  }
}

TEST(BulletManagerTest, NoVolleyOutsidePlayOrForContinuousWeapons) {
  for (StateGame state : {StateGame::PAUSE, StateGame::GAMEOVER, StateGame::LOADING}) {
    Level level;
    LevelRun::Of(level.world()).state = state;
    level.built.bulletManager->AddBullet();
    // Outside play nothing may even be gathered, so the pool must stay empty. The weapon check
    // below is looser and only asks that no shot is active.
    EXPECT_EQ(level.built.bulletManager->gameObject->ChildCount(), 0u);
  }
  for (TypeBullet weapon : {TypeBullet::BulletLaser, TypeBullet::Bullet5, TypeBullet::None}) {
    Level level;
    level.manager->typeBullet = weapon;
    level.built.bulletManager->AddBullet();
    EXPECT_EQ(level.ActiveChildren(*level.built.bulletManager->gameObject), 0u);
  }
}

TEST(BulletManagerTest, GatheringTakesIdleShotsFromTheFrontIntoTheLastSlots) {
  Level level;
  BulletManager& manager = *level.built.bulletManager;
  // The pool is empty at this point, so all three shots have to be created.
  std::vector<Bullet*> first = manager.GatherBullets(3);
  ASSERT_EQ(first.size(), 3u);
  for (Bullet* b : first) ASSERT_NE(b, nullptr);
  // New copies fill the slots from 0 up and go to the back.
  EXPECT_EQ(manager.gameObject->Child(0), first[0]->gameObject);
  EXPECT_EQ(manager.gameObject->Child(2), first[2]->gameObject);
  first[1]->gameObject->SetActive(true);  // one in flight
  // Puts a flying shot at the front, which is the position the scan looks at first.
  first[1]->gameObject->SetAsFirstSibling();
  // Children now: [b1 (on), b0, b2]; the active first child stops the scan.
  std::vector<Bullet*> blocked = manager.GatherBullets(1);
  // Two idle shots, b0 and b2, are still there, yet a fourth is created because the scan does not
  // look past the active b1.
  EXPECT_EQ(manager.gameObject->ChildCount(), 4u) << "a flying shot ahead hides the idle ones";
  (void)blocked;

  Level fresh;
  BulletManager& m = *fresh.built.bulletManager;
  std::vector<Bullet*> made = m.GatherBullets(2);  // [a, b], both idle
  // With children [a, b], a is taken into slot 1 and moved back, giving [b, a]; then b goes into
  // slot 0 and moves back, giving [a, b]. The result is [b, a], while the child order is as
  // before.
  std::vector<Bullet*> again = m.GatherBullets(2);
  EXPECT_EQ(again[1], made[0]) << "the first child taken fills the last slot";
  EXPECT_EQ(again[0], made[1]);
  EXPECT_EQ(m.gameObject->ChildCount(), 2u);
  EXPECT_EQ(m.gameObject->Child(0), made[0]->gameObject) << "taken shots move to the back in turn";
}

TEST(BulletManagerTest, AnIdlePoolSmallerThanTheVolleyGivesEachShotOnce) {
  Level level;
  BulletManager& manager = *level.built.bulletManager;
  manager.GatherBullets(3);
  // Three idle shots serve a request for five, so two are created. Taken shots stay inactive and
  // move to the back, which brings them round to the front again after three; a second take would
  // put one shot in two slots, and the pattern would then place it twice.
  std::vector<Bullet*> five = manager.GatherBullets(5);
  EXPECT_EQ(manager.gameObject->ChildCount(), 5u);
  for (size_t i = 0; i < five.size(); ++i)
    for (size_t j = i + 1; j < five.size(); ++j) EXPECT_NE(five[i], five[j]) << i << " " << j;
}

TEST(BulletManagerTest, GatheredShotsThatAPatternLeavesOutStayAheadOfTheFlyingOnes) {
  Level level;
  level.Alive();
  level.manager->typeBullet = TypeBullet::Bullet2;
  level.manager->bullet = 4;  // four gathered, three launched
  Engine::GameObject& pool = *level.built.bulletManager->gameObject;
  level.built.bulletManager->AddBullet();
  ASSERT_EQ(pool.ChildCount(), 4u);
  // The unused fourth shot must be the first child. If a flying shot stood there, the next scan
  // would stop at once and the pool would grow with idle shots still in it.
  EXPECT_FALSE(pool.Child(0)->ActiveSelf());
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(pool.Child(i)->ActiveSelf());
}

TEST(BulletManagerTest, PoolsStopGrowingOnceTheyHoldEveryShotInFlight) {
  Level level;
  level.Alive();
  // Stops the firing timer, so that only the explicit AddBullet() calls below add shots and the
  // counts are exact.
  level.ship()->CancelInvoke("FireBullet");
  level.manager->typeBullet = TypeBullet::Bullet1;
  // Maximum mode with Bullet1 gathers and launches twelve, so no idle shot is left over after a
  // volley.
  level.ship()->isMaxBullet = true;
  Engine::GameObject& pool = *level.built.bulletManager->gameObject;
  level.built.bulletManager->AddBullet();
  EXPECT_EQ(pool.ChildCount(), 12u) << "all in flight: twelve new shots";
  level.built.bulletManager->AddBullet();
  // The first twelve are still flying, as no time has passed, so none can be reused.
  EXPECT_EQ(pool.ChildCount(), 24u);
  level.world().RunForGameTime(2.5f);  // every shot has left the field
  EXPECT_EQ(level.ActiveChildren(pool), 0u);
  // Two volleys need 24 shots, exactly what the pool now holds idle. One shot not found by the
  // scan would push the count above 24.
  level.built.bulletManager->AddBullet();
  level.built.bulletManager->AddBullet();
  EXPECT_EQ(pool.ChildCount(), 24u) << "idle shots are reused";

  // Steady fire on the timer: once the pool has grown to what flies at once, it stays.
  level.ship()->SetBullet2();
  // The first three seconds let the pool reach its working size, which depends on fire rate and
  // flight time. The test therefore compares two moments and expects no fixed number.
  level.world().RunForGameTime(3.0f);
  size_t steady = pool.ChildCount();
  level.world().RunForGameTime(3.0f);
  EXPECT_EQ(pool.ChildCount(), steady);
}

}  // namespace
