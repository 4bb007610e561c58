/*
 * Takes one barrier through hits, death and reuse: losing half its health swaps in the second
 * sprite, its death drops nothing, and activating the object again makes it intact.
 */
#include <gtest/gtest.h>

#include "enemies/ThanhChan.h"
#include "gameplay/TypeEnemy.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/MessageNames.h"
#include "tests/enemies/EnemyTestFixture.h"

namespace {

using enemytest::Field;

TEST(Barrier, CracksAtHalfHealthAndDiesWithoutDrops) {
  Field f;
  f.SetLevel(2, true);  // every drop request would be granted
  Engine::GameObject* o = f.world().Instantiate(std::string(Qelto::ToName(Qelto::kBarrierKind)), f.container);
  auto* barrier = o->GetComponent<ThanhChan>();
  ASSERT_NE(barrier, nullptr);
  barrier->gameObject->SendMessage(Qelto::Message::SetBonus, TypeBullet::Bullet2);
  Qelto::InfoEnemy cell;
  cell.Health = 20;
  o->SendMessage(Qelto::Message::InitEnemy, EnemyEntry{{{0, 1, 0}, {0, 0, 0}}, cell, 0.1f});
  ASSERT_EQ(barrier->sprites.size(), 2u);
  EXPECT_EQ(barrier->spriteRender->sprite, barrier->sprites[0]);
  barrier->OnHit(9.0f);
  EXPECT_EQ(barrier->spriteRender->sprite, barrier->sprites[0]);
  // 9 and 1 leave 10 of 20, so the crack must show at exactly half, not only below it.
  barrier->OnHit(1.0f);
  EXPECT_EQ(barrier->spriteRender->sprite, barrier->sprites[1]);
  barrier->OnHit(10.0f);
  EXPECT_TRUE(barrier->isDie);
  EXPECT_TRUE(f.ActiveItems().empty());
  // The killing hit sets the flag at once, but the object may stay active a little longer, so its
  // activity is checked only after 0.4 s.
  f.world().RunForGameTime(0.4f);
  EXPECT_FALSE(o->ActiveSelf());

  // Reused: intact again.
  o->SetActive(true);
  EXPECT_EQ(barrier->spriteRender->sprite, barrier->sprites[0]);
  EXPECT_FALSE(barrier->isDie);
}

}  // namespace
