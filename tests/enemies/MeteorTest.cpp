/*
 * Drives meteors through a test field and checks their flight, damage, reward and pause. The
 * helper puts direction and speed into the world's LevelRun, spawns the object, places it and
 * sends InitMeteor; the tests then advance game time or send messages and look at the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/ThienThach.h"
#include "gameplay/LevelRun.h"
#include "platform/render/ParticleEmitter.h"
#include "shell/MessageNames.h"
#include "tests/enemies/EnemyTestFixture.h"

namespace {

using enemytest::Field;

// Direction and speed belong to the whole world, so a second call replaces them for the first
// meteor's world too. They are set before InitMeteor is sent.
ThienThach* Meteor(Field& f, int direction, float speed, Engine::Vector3 at, int health = 30,
                   Qelto::TypeEnemy kind = Qelto::TypeEnemy::ThienThach1) {
  LevelRun::Of(f.world()).infoMap.idThienThach = direction;
  LevelRun::Of(f.world()).infoMap.Speed = speed;
  Engine::GameObject* o = f.world().Instantiate(Qelto::ToName(kind), f.meteors);
  o->transform.localPosition = at;
  Qelto::InfoEnemy cell;
  cell.Type = kind;
  cell.Health = health;
  o->SendMessage(Qelto::Message::InitMeteor, cell);
  return o->GetComponent<ThienThach>();
}

TEST(Meteor, FallsStraightDownAtFiveTimesSpeedAndGoesTwoSecondsAfterLeaving) {
  Field f;
  ThienThach* m = Meteor(f, 1, 2.0f, {0, 6, 0});
  f.world().RunForGameTime(1.0f);
  // Speed 2 gives 10 units a second, so one second takes it from 6 to -4. After 0.35 s more it is
  // near -7.5, and the body is hidden while the object stays for two seconds.
  EXPECT_NEAR(m->transform->Position().y, 6.0f - 10.0f, 0.25f);
  EXPECT_NEAR(m->transform->Position().x, 0.0f, 1e-4f);
  f.world().RunForGameTime(0.35f);  // past y = -7
  EXPECT_FALSE(m->goBody->ActiveSelf());
  EXPECT_TRUE(m->gameObject->ActiveSelf());
  EXPECT_FALSE(m->effExplode->gameObject->ActiveSelf());
  f.world().RunForGameTime(2.1f);
  EXPECT_FALSE(m->gameObject->ActiveSelf());
}

TEST(Meteor, FromTheRightFliesLeftAndDownFromTheLeftRightAndDown) {
  Field f;
  ThienThach* right = Meteor(f, 2, 1.0f, {12, 20, 0});
  const float len = std::sqrt(3.0f * 3.0f + 6.4f * 6.4f);
  EXPECT_NEAR(right->arrow.x, -3.0f / len, 1e-5f);
  EXPECT_NEAR(right->arrow.y, -6.4f / len, 1e-5f);
  // Direction 5 is neither 1 nor 2 and gives the flight from the left.
  ThienThach* left = Meteor(f, 5, 1.0f, {-12, 20, 0});
  EXPECT_NEAR(left->arrow.x, 3.0f / len, 1e-5f);
  // The meteor from the right crosses its cell's x after 25.6 units of fall.
  while (right->transform->localPosition.x > 0.0f) f.world().Frame();
  // The path goes 3 across for 6.4 down, so 12 across takes 12 x 6.4 / 3 = 25.6.
  EXPECT_NEAR(20.0f - right->transform->localPosition.y, 25.6f, 0.3f);
}

TEST(Meteor, RocketRuleShotScoreAndBonus) {
  Field f;
  ThienThach* m = Meteor(f, 1, 0.5f, {0, 3, 0}, 150, Qelto::TypeEnemy::ThienThach2);
  m->gameObject->SendMessage(Qelto::Message::SetBonus, TypeBullet::Bullet3);
  // A hit of 7 takes 100 here, from 150 to 50. The later hit of 60 exceeds the rest, and HP stops
  // at 0.
  m->gameObject->SendMessage(Qelto::Message::OnHit, 7.0f);
  EXPECT_FLOAT_EQ(m->HP, 50.0f);
  const int score = f.manager->score;
  m->gameObject->SendMessage(Qelto::Message::OnHit, 60.0f);
  EXPECT_EQ(m->HP, 0.0f);
  EXPECT_EQ(f.manager->score, score + 15);
  EXPECT_TRUE(m->effExplode->gameObject->ActiveSelf());
  ASSERT_EQ(f.CountActive(TypeItem::BonusBullet), 1);
  EXPECT_EQ(f.ActiveItems()[0]->typeBullet, TypeBullet::Bullet3);
  m->gameObject->SendMessage(Qelto::Message::OnHit, 60.0f);  // dead: ignored
  EXPECT_EQ(f.manager->score, score + 15);
}

TEST(Meteor, PauseFreezesItAndTheDisableEventHidesIt) {
  Field f;
  ThienThach* m = Meteor(f, 1, 1.0f, {0, 3, 0});
  // Game time runs on during the pause, so only the state holds the meteor still.
  LevelRun::Of(f.world()).state = StateGame::PAUSE;
  f.world().RunForGameTime(1.0f);
  EXPECT_NEAR(m->transform->Position().y, 3.0f, 1e-4f);
  LevelRun::Of(f.world()).state = StateGame::PLAY;
  f.world().RunForGameTime(1.0f);
  EXPECT_LT(m->transform->Position().y, 2.0f);
  Qelto::EventDispatcher::Instance(f.world()).PostEvent(Qelto::EventID::Disable);
  EXPECT_FALSE(m->gameObject->ActiveSelf());
  EXPECT_FALSE(m->IsInvoking("Step"));
}

}  // namespace
