// Hits, the health bar, the egg boss's weapon bonuses, and death: the drops, the collider, the
// explosion, and the death routine on the game manager that ends the boss wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "enemies/BossBehaviour.h"
#include "enemies/LoadMap.h"
#include "gameplay/LevelRun.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/shots/Shots.h"
#include "platform/tween/TweenSystem.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/MessageNames.h"
#include "tests/enemies/BossTestWorld.h"

namespace {

using bosstest::BossWorld;

// One row for each boss. dropMax is exclusive, so 30 and 45 allow 30 to 44 requests. kinds is the
// whole list that each death request must carry, collStays tells whether the collider is still
// enabled after the kill, and logsBomb whether the bomb line is expected.
struct DeathCase {
  const char* boss;       // the class, which names the case
  const char* behaviour;  // the shipped behaviour it plays
  int dropMin;            // requests in [dropMin, dropMax)
  int dropMax;
  std::vector<std::string> kinds;
  bool collStays;
  bool logsBomb;
};

// The lists are compared element by element, so the order of the names counts as well. They stand
// above kDeaths because its rows copy them during static initialization, which follows the order
// of definition.
const std::vector<std::string> kAllFood{"Gold", "Silver", "DuiGa", "ThitGa1", "ThitGa2"};
const std::vector<std::string> kCoinsAndMeat{"Gold", "Silver", "ThitGa1", "ThitGa2"};

const DeathCase kDeaths[] = {
    {"Boss", "eggVolleys", 30, 45, kAllFood, true, false},
    {"Boss1", "aimedRich", 60, 80, {"Gold", "Silver", "DuiGa"}, false, false},
    {"Boss2", "aimedDrumsticks", 30, 45, kAllFood, false, true},
    {"Boss3", "aimedColliderStays", 30, 45, kCoinsAndMeat, true, true},
    {"Boss4", "aimedKeys", 30, 45, kCoinsAndMeat, false, true},
    {"Boss5", "aimed", 30, 45, kCoinsAndMeat, false, true},
    {"Boss6", "nway", 30, 45, kCoinsAndMeat, false, true},
    {"Boss7", "nwayOneHeight", 30, 45, kCoinsAndMeat, false, true},
};

class BossDeathTest : public BossWorld, public ::testing::WithParamInterface<DeathCase> {
 protected:
  // Weapon bonuses land in the same drops list as the riches of the death. A request whose only
  // kind is BonusBullet is left out, so the count can be held against dropMin and dropMax.
  size_t DeathDrops() const {
    return static_cast<size_t>(std::count_if(drops.begin(), drops.end(), [](const bosstest::Drop& d) {
      return d.kinds != std::vector<std::string>{"BonusBullet"};
    }));
  }
};

// The clock starts at the killing hit: the checks at 1.9 s and 2.05 s enclose the two seconds
// after which the wave ends.
TEST_P(BossDeathTest, AKillingHitDropsTheRichesAndEndsTheWaveTwoSecondsLater) {
  const DeathCase& c = GetParam();
  Make(c.behaviour);
  world.RunForGameTime(0.5f);
  // Taken just before the hits, with no game time in between, so the drops can be measured from
  // where the boss dies.
  const Engine::Vector3 at = boss->transform->Position();

  // 30 off the full 100 leaves 70, and the bar's x scale is that share, 0.7. A hit that doesn't
  // kill must ask for no riches.
  boss->OnHit(30.0f);
  EXPECT_FLOAT_EQ(boss->Health, 70.0f);
  EXPECT_FLOAT_EQ(boss->spriteHealth->localScale.x, 0.7f);
  EXPECT_EQ(DeathDrops(), 0u);

  // This hit comes as a message, where the first was a direct call. 500 against the 70 left would
  // give -430, so it also shows that health and bar stop at 0.
  boss->gameObject->SendMessage(Qelto::Message::OnHit, 500.0f);
  EXPECT_EQ(boss->Health, 0.0f) << "never below 0";
  EXPECT_EQ(boss->spriteHealth->localScale.x, 0.0f);
  EXPECT_TRUE(boss->isDie);
  EXPECT_EQ(boss->coll->Enabled(), c.collStays);
  EXPECT_TRUE(boss->Eff->gameObject->ActiveSelf());
  EXPECT_TRUE(boss->Eff->IsEmitting());

  const size_t count = DeathDrops();
  EXPECT_GE(count, static_cast<size_t>(c.dropMin));
  EXPECT_LT(count, static_cast<size_t>(c.dropMax));
  for (const bosstest::Drop& d : drops) {
    // The same filter as in DeathDrops, so these checks cover just the requests counted above.
    if (d.kinds == std::vector<std::string>{"BonusBullet"}) continue;
    EXPECT_EQ(d.kinds, c.kinds);
    EXPECT_EQ(d.weapon, TypeBullet::Bullet1);
    EXPECT_LE(std::abs(d.position.x - at.x), 0.3f + 1e-4f);
    EXPECT_LE(std::abs(d.position.y - at.y), 0.3f + 1e-4f);
  }

  // Later hits are ignored: no second death, no more drops.
  const size_t all = drops.size();
  // drops.size() is compared here, not DeathDrops(), so a late weapon bonus would fail the test
  // too.
  boss->OnHit(500.0f);
  EXPECT_EQ(drops.size(), all);

  // Its patterns are silent through the explosion, whatever wander it had under way.
  world.RunForGameTime(1.9f);
  EXPECT_FALSE(LevelRun::Of(world).isDone);
  EXPECT_TRUE(boss->gameObject->ActiveSelf());
  // Pattern gives null for a boss that has no shot patterns, and there is then nothing to check.
  if (Pattern(0)) {
    EXPECT_FALSE(Pattern(0)->IsShooting());
    EXPECT_FALSE(Pattern(1)->IsShooting());
  }
  world.RunForGameTime(0.15f);
  EXPECT_TRUE(LevelRun::Of(world).isDone);
  EXPECT_FALSE(boss->gameObject->ActiveSelf());
  // Hidden, it wanders no more: nothing of it keeps running.
  EXPECT_FALSE(boss->IsInvoking("Move"));
  EXPECT_FALSE(world.GetSystem<Engine::TweenSystem>()->IsTweening(boss->gameObject));
}

// Two hits, 15 and 14, must give one line in all from a boss that logs bombs, so a line for every
// hit would fail. The others must write none.
TEST_P(BossDeathTest, ABombHitIsWrittenToTheLogByTheBossesThatSaySo) {
  Make(GetParam().behaviour);
  std::vector<std::string> lines;
  Engine::Log::SetSink([&](Engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
  boss->OnHit(15.0f);
  boss->OnHit(14.0f);
  // The sink holds a reference to the local vector, so it has to be taken out before the test
  // returns; a later log line would otherwise write to a dead object.
  Engine::Log::SetSink({});
  EXPECT_EQ(lines.size(), GetParam().logsBomb ? 1u : 0u);
  if (!lines.empty()) {
    EXPECT_EQ(lines[0], "Bomb explode");
  }
  EXPECT_FLOAT_EQ(boss->Health, 71.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryBoss, BossDeathTest, ::testing::ValuesIn(kDeaths),
                         [](const auto& info) { return std::string(info.param.boss); });

// The boss starts at 250 of 500, so a reset to full health would show. After InitBoss the collider
// and the death flag are fresh, but health is still 250. The hit of 50 leaves 200, and 200 / 500
// gives 0.4: the bar is measured against MaxHealth, not against the starting health.
TEST_F(BossWorld, InitRearmsTheColliderAndKeepsTheDataHealth) {
  Make("aimedDrumsticks", {{"health", 250}, {"maxHealth", 500}}, false);
  EXPECT_FLOAT_EQ(boss->Health, 250.0f);
  EXPECT_FLOAT_EQ(boss->MaxHealth, 500.0f);
  boss->coll->SetEnabled(false);
  boss->isDie = true;
  boss->gameObject->SendMessage(Qelto::Message::InitBoss);
  EXPECT_TRUE(boss->coll->Enabled());
  EXPECT_FALSE(boss->isDie);
  EXPECT_FLOAT_EQ(boss->Health, 250.0f);
  boss->OnHit(50.0f);
  EXPECT_FLOAT_EQ(boss->spriteHealth->localScale.x, 0.4f);
}

// The boss is hidden 0.5 s into its explosion. Another 1.4 s makes 1.9 s, still too early, and
// 0.15 s more makes 2.05 s, so hiding the boss neither stops nor restarts the countdown.
TEST_F(BossWorld, TheDisableEventHidesTheDyingBossButTheWaveStillEndsOnTime) {
  Make("nway");
  boss->OnHit(1000.0f);
  world.RunForGameTime(0.5f);
  Qelto::EventDispatcher::Instance(world).PostEvent(Qelto::EventID::Disable);
  EXPECT_FALSE(boss->gameObject->ActiveSelf());
  world.RunForGameTime(1.4f);
  EXPECT_FALSE(LevelRun::Of(world).isDone);
  world.RunForGameTime(0.15f);
  EXPECT_TRUE(LevelRun::Of(world).isDone);
}

// The boss joins the parent after Other, so it isn't the first child to begin with. Index 0
// afterwards shows that the event also moved it to the front.
TEST_F(BossWorld, TheDisableEventHidesALiveBossAsAPoolDoes) {
  Make("aimedColliderStays");
  Engine::GameObject* parent = world.CreateObject("Level");
  world.CreateObject("Other", parent);
  boss->gameObject->SetParent(parent);
  Qelto::EventDispatcher::Instance(world).PostEvent(Qelto::EventID::Disable);
  EXPECT_FALSE(boss->gameObject->ActiveSelf());
  EXPECT_EQ(boss->gameObject->SiblingIndex(), 0);
}

// The boss is gone before the two seconds are up. The pending death routine must cope with that:
// it leaves the wave alone and logs no error.
TEST_F(BossWorld, ABossDestroyedDuringItsExplosionEndsNothing) {
  Make("aimedDrumsticks");
  boss->OnHit(1000.0f);
  world.Destroy(boss->gameObject);
  world.RunForGameTime(2.5f);
  EXPECT_FALSE(LevelRun::Of(world).isDone);
  EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

// The loader's clsBoss decides whose death counts. Once it no longer points at this boss, the
// routine still hides the boss at the end of the explosion but doesn't mark the wave done.
TEST_F(BossWorld, ABossOfALevelThatWasLeftDoesNotEndTheNextLevelsWave) {
  Engine::GameObject* container = world.CreateObject("LevelContainer");
  auto* loader = container->AddComponent<LoadMap>();
  Make("aimedDrumsticks");
  boss->gameObject->SetParent(container);
  loader->clsBoss = boss->gameObject;
  boss->OnHit(1000.0f);
  loader->clsBoss = nullptr;  // a new level started meanwhile
  world.RunForGameTime(2.1f);
  EXPECT_FALSE(LevelRun::Of(world).isDone);
  EXPECT_FALSE(boss->gameObject->ActiveSelf());
}

// The manager is fetched before the routines are counted, so anything its creation starts is not
// taken for the death routine.
TEST_F(BossWorld, TheDeathRoutineRunsOnTheGameManager) {
  GameManager& manager = GameManager::Instance(world);
  Make("aimed");
  const size_t before = world.RoutineCount();
  boss->OnHit(1000.0f);
  EXPECT_EQ(world.RoutineCount(), before + 1);
  boss->gameObject->SetActive(false);  // ends the boss's own routines, not this one
  world.RunForGameTime(2.1f);
  EXPECT_TRUE(LevelRun::Of(world).isDone);
  (void)manager;
}

// --- The egg boss's weapon bonuses ---

class BonusTest : public BossWorld {
 protected:
  // The weapons are returned in the order the requests were made.
  std::vector<TypeBullet> Bonuses() const {
    std::vector<TypeBullet> out;
    for (const bosstest::Drop& d : drops)
      if (d.kinds == std::vector<std::string>{"BonusBullet"}) out.push_back(d.weapon);
    return out;
  }
};

// Each hit's comment gives the share of 1000 health left after it. A bonus falls on entering a
// band, not on each hit within it, and id becomes 0 with the first one. The hits add up to 960, so
// the boss lives and every drop recorded is a bonus.
TEST_F(BonusTest, OneBonusAtEachBandInOrder) {
  Make("eggVolleys", {{"health", 1000}});
  boss->OnHit(350.0f);  // 0.65
  EXPECT_TRUE(Bonuses().empty());
  boss->OnHit(150.0f);  // 0.5
  EXPECT_EQ(Bonuses().size(), 1u);
  EXPECT_EQ(boss->id, 0);
  boss->OnHit(100.0f);  // 0.4: same band
  EXPECT_EQ(Bonuses().size(), 1u);
  boss->OnHit(150.0f);  // 0.25
  EXPECT_EQ(Bonuses().size(), 2u);
  boss->OnHit(200.0f);  // 0.05
  ASSERT_EQ(Bonuses().size(), 3u);
  boss->OnHit(10.0f);
  EXPECT_EQ(Bonuses().size(), 3u) << "three at most";
  for (TypeBullet weapon : Bonuses())
    EXPECT_LE(static_cast<int>(weapon), static_cast<int>(TypeBullet::Power));
  for (const bosstest::Drop& d : drops) EXPECT_NEAR(d.position.y, 3.0f, 1e-4f);
}

// The first hit goes past the band that pays at 0.5 and lands in the one that pays at 0.25.
// Nothing is paid for either, and the next band down pays nothing as well.
TEST_F(BonusTest, AHitThatJumpsABandEndsTheBonusesForTheFight) {
  Make("eggVolleys", {{"health", 1000}});
  boss->OnHit(750.0f);  // 1.0 to 0.25
  EXPECT_TRUE(Bonuses().empty());
  boss->OnHit(200.0f);  // 0.05
  EXPECT_TRUE(Bonuses().empty());
}

TEST_F(BonusTest, AKillingHitPaysOnlyTheBandAfterTheLastOnePaid) {
  Make("eggVolleys", {{"health", 1000}});
  boss->OnHit(5000.0f);
  EXPECT_TRUE(Bonuses().empty());
  EXPECT_GE(drops.size(), 30u);
  Make("eggVolleys", {{"health", 1000}});
  boss->OnHit(500.0f);  // 0.5
  boss->OnHit(300.0f);  // 0.2
  boss->OnHit(5000.0f);
  EXPECT_EQ(Bonuses().size(), 3u);
}

// These hits pay three bonuses a fight, as in the test above, so twenty fights give sixty draws in
// which all five weapons have to turn up.
TEST_F(BonusTest, OverTheFightEveryWeaponCanFall) {
  std::set<TypeBullet> seen;
  for (int fight = 0; fight < 20; ++fight) {
    Make("eggVolleys", {{"health", 1000}});
    for (float hit : {500.0f, 300.0f, 5000.0f}) boss->OnHit(hit);
    for (TypeBullet weapon : Bonuses()) seen.insert(weapon);
  }
  EXPECT_EQ(seen.size(), 5u);
}

// With the egg boss the same two hits would pay two bonuses.
TEST_F(BonusTest, PatternBossesDropNoBonuses) {
  Make("aimedDrumsticks", {{"health", 1000}});
  boss->OnHit(500.0f);
  boss->OnHit(300.0f);
  EXPECT_TRUE(Bonuses().empty());
}

}  // namespace
