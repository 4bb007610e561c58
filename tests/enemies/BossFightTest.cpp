// The fight loop of every boss: what fires after the entry slide, when it wanders, where it
// goes, how long it stands and attacks; the egg boss's volleys; the keyboard keys.
#include <gtest/gtest.h>

#include <set>

#include "enemies/Boss.h"
#include "enemies/BossBehaviour.h"
#include "platform/input/InputSystem.h"
#include "platform/shots/Shots.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "shell/MessageNames.h"
#include "tests/enemies/BossTestWorld.h"

namespace {

using bosstest::BossWorld;

constexpr double kSlack = 0.1;  // a few frames

// firstMove and wanderY are ranges, in seconds and in height, and equal ends leave no choice: {0,
// 0} sets off with no delay, {2, 2} keeps to one height. nway marks the bosses whose standing shot
// has a drawn centre angle.
struct LoopCase {
  const char* boss;       // the class, which names the case
  const char* behaviour;  // the shipped behaviour it plays
  bool firesAtMoveDone;   // pattern 0 from the end of the entry slide
  BossRange firstMove;    // from MoveDone to the first wander
  BossRange wanderY;
  bool nway;
};

const LoopCase kLoops[] = {
    {"Boss1", "aimedRich", false, {0, 4}, {-1, 3.5f}, false},
    {"Boss2", "aimedDrumsticks", true, {2, 5}, {0, 3.5f}, false},
    {"Boss3", "aimedColliderStays", true, {2, 5}, {0, 3.5f}, false},
    {"Boss4", "aimedKeys", true, {2, 5}, {0, 3.5f}, false},
    {"Boss5", "aimed", true, {2, 5}, {0, 3.5f}, false},
    {"Boss6", "nway", true, {0, 0}, {0, 3.5f}, true},
    {"Boss7", "nwayOneHeight", true, {0, 0}, {2, 2}, true},
};

class BossLoopTest : public BossWorld, public ::testing::WithParamInterface<LoopCase> {};

// Pattern 0 belongs to the wander and pattern 1 to the stand, so the start of each marks a change
// of phase, and the times between them are checked against the ranges.
TEST_P(BossLoopTest, WandersThenStandsAndAttacksInTurn) {
  const LoopCase& c = GetParam();
  Make(c.behaviour);
  EXPECT_EQ(Pattern(0)->IsShooting(), c.firesAtMoveDone);
  EXPECT_FALSE(Pattern(1)->IsShooting());
  EXPECT_FLOAT_EQ(boss->spriteHealth->localScale.x, 1.0f);
  EXPECT_EQ(boss->id, -1);

  // First wander: the delay, the 1 s wait, then a 3 to 6 s slide.
  double toAttack = RunUntil([&] { return Pattern(1)->IsShooting(); });
  // With a firstMove of 2 to 5 s the attack may start between 2 + 1 + 3 = 6 s and 5 + 1 + 6 = 12
  // s, give or take the slack.
  EXPECT_GE(toAttack, c.firstMove.min + 1.0 + 3.0 - kSlack);
  EXPECT_LE(toAttack, c.firstMove.max + 1.0 + 6.0 + kSlack);

  std::set<float> centres;
  for (int cycle = 0; cycle < 4; ++cycle) {
    SCOPED_TRACE(cycle);
    EXPECT_FALSE(Pattern(0)->IsShooting()) << "one pattern at a time";
    // Pattern 1 has just started, which means the slide is over and this is the place it picked.
    const Engine::Vector3 stand = boss->transform->Position();
    EXPECT_GE(stand.x, -2.5f - 1e-3f);
    EXPECT_LE(stand.x, 2.5f + 1e-3f);
    EXPECT_GE(stand.y, c.wanderY.min - 1e-3f);
    EXPECT_LE(stand.y, c.wanderY.max + 1e-3f);
    if (c.nway) centres.insert(Pattern(1)->CentreAngle());

    double toWander = RunUntil([&] { return Pattern(0)->IsShooting(); });
    EXPECT_GE(toWander, 5.0 - kSlack);
    EXPECT_LE(toWander, 6.0 + kSlack);
    EXPECT_FALSE(Pattern(1)->IsShooting());
    // It fires for a second before it slides.
    world.RunForGameTime(0.9f);
    EXPECT_NEAR(boss->transform->Position().x, stand.x, 1e-4f);

    toAttack = RunUntil([&] { return Pattern(1)->IsShooting(); });
    // The 0.9 s already run is added back, so the whole wander, one second of waiting and 3 to 6 s
    // of sliding, is held to 4 to 7 s.
    EXPECT_GE(toAttack + 0.9, 1.0 + 3.0 - kSlack);
    EXPECT_LE(toAttack + 0.9, 1.0 + 6.0 + kSlack);
  }
  // The set stays empty for bosses that aren't n-way, so the loop checks nothing for them.
  for (float centre : centres) {
    EXPECT_TRUE(centre == -20.0f || centre == 0.0f || centre == 20.0f) << centre;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPatternBoss, BossLoopTest, ::testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.boss); });

// Wander and attack are cut to 0.1 s to get through many rounds quickly. Waiting for pattern 0 at
// the end of each round makes the next one read a new draw and not the same attack again. The loop
// stops early once three different centres have come up.
TEST_F(BossWorld, NWayStandingShotTakesEveryDrawnCentre) {
  Make("nway", {{"wanderTime", {0.1, 0.1}}, {"attackTime", {0.1, 0.1}}, {"wanderDelay", 0.0}});
  std::set<float> seen;
  for (int i = 0; i < 200 && seen.size() < 3; ++i) {
    RunUntil([&] { return Pattern(1)->IsShooting(); });
    seen.insert(Pattern(1)->CentreAngle());
    RunUntil([&] { return Pattern(0)->IsShooting(); });
  }
  EXPECT_EQ(seen, (std::set<float>{-20.0f, 0.0f, 20.0f}));
}

// The shot angle is the boss angle less 180, brought back into the half-turn either side of zero:
// 160 gives -20, while -90 gives -270, which wraps to 90.
TEST(BossShotAngle, DownInBossDegreesIsZeroForTheShotLibrary) {
  EXPECT_FLOAT_EQ(BossBehaviour::ShotAngle(180.0f), 0.0f);
  EXPECT_FLOAT_EQ(BossBehaviour::ShotAngle(160.0f), -20.0f);
  EXPECT_FLOAT_EQ(BossBehaviour::ShotAngle(200.0f), 20.0f);
  EXPECT_FLOAT_EQ(BossBehaviour::ShotAngle(0.0f), 180.0f);
  EXPECT_FLOAT_EQ(BossBehaviour::ShotAngle(-90.0f), 90.0f);
}

// This boss fires from the moment its entry ends, so 0.1 s is enough for its first three bullets
// to be active in the shared pool.
TEST_F(BossWorld, PatternBulletsComeFromTheBossIntoThePool) {
  Make("aimedDrumsticks");
  world.RunForGameTime(0.1f);
  auto* pool = world.GetSystem<Engine::ShotLibrary>()->Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->ActiveCount(), 3u);
  EXPECT_EQ(pool->gameObject->Child(0)->name, "BulletBoss");
}

struct KeyCase {
  const char* boss;
  const char* behaviour;
  bool keys;
};

class BossKeyTest : public BossWorld, public ::testing::WithParamInterface<KeyCase> {};

// The fight isn't started, so a pattern that shoots can only come from a key. For a keyed boss,
// key 1 must also silence the pattern that key 2 began; for the others both keys do nothing.
TEST_P(BossKeyTest, KeysOneAndTwoFireThePatternsByHand) {
  Make(GetParam().behaviour, nlohmann::json::object(), false);
  auto* input = world.GetSystem<Engine::InputSystem>();
  input->FeedKey(Engine::Key::Num2, true);
  // A fed key takes effect in the next frame, so one is run before looking at the patterns.
  world.Frame();
  EXPECT_EQ(Pattern(1)->IsShooting(), GetParam().keys);
  input->FeedKey(Engine::Key::Num2, false);
  input->FeedKey(Engine::Key::Num1, true);
  world.Frame();
  EXPECT_EQ(Pattern(0)->IsShooting(), GetParam().keys);
  EXPECT_FALSE(Pattern(1)->IsShooting());
}

INSTANTIATE_TEST_SUITE_P(Keys, BossKeyTest,
                         ::testing::Values(KeyCase{"Boss1", "aimedRich", true},
                                           KeyCase{"Boss4", "aimedKeys", true},
                                           KeyCase{"Boss2", "aimedDrumsticks", false},
                                           KeyCase{"Boss6", "nway", false}),
                         [](const auto& info) { return std::string(info.param.boss); });

// A boss entry changes what its named behaviour says: here the commonest pattern boss made
// silent before its first wander, keyed, and n-way with one standing centre.
TEST_F(BossWorld, ABossEntryOverridesItsBehaviour) {
  // Only the settings given here change. The attack angle is in boss degrees, so 90 turns into 90
  // - 180 = -90 for the shot library, and with a single angle in the list the centre isn't left to
  // chance.
  Make("aimedDrumsticks",
       {{"openingShot", false}, {"keys", true}, {"shots", "nway"}, {"attackAngles", {90}}});
  EXPECT_FALSE(Pattern(0)->IsShooting());
  EXPECT_TRUE(boss->settings.keys);
  RunUntil([&] { return Pattern(1)->IsShooting(); });
  EXPECT_FLOAT_EQ(Pattern(1)->CentreAngle(), -90.0f);
  auto* input = world.GetSystem<Engine::InputSystem>();
  input->FeedKey(Engine::Key::Num1, true);
  world.Frame();
  EXPECT_TRUE(Pattern(0)->IsShooting());
}

// --- The egg boss ---

class EggBossTest : public BossWorld {
 protected:
  // The cast is unchecked and holds because eggVolleys is played by the Boss class. layEgg is
  // replaced before MoveDone goes out, so the first volley is recorded from its first egg. Pass
  // false to read the starting position before the fight begins.
  Boss* MakeEggBoss(bool start = true) {
    auto* egg = static_cast<Boss*>(Make("eggVolleys", nlohmann::json::object(), false));
    egg->layEgg = [this](Engine::Vector3 at) { eggs.push_back(at); };
    if (start) egg->gameObject->SendMessage(Qelto::Message::MoveDone);
    return egg;
  }
  std::vector<Engine::Vector3> eggs;
};

TEST_F(EggBossTest, AVolleyIsNineBobsWithAnEggAfterEach) {
  Boss* egg = MakeEggBoss(false);
  const float startY = egg->transform->localPosition.y;
  egg->gameObject->SendMessage(Qelto::Message::MoveDone);
  world.RunForGameTime(0.15f);
  EXPECT_TRUE(eggs.empty());
  EXPECT_GT(egg->transform->localPosition.y, startY);
  world.RunForGameTime(1.7f);
  ASSERT_EQ(eggs.size(), 9u);
  // Nine steps of up and down end one bob above the start.
  EXPECT_NEAR(egg->transform->localPosition.y, startY + 0.3f, 1e-3f);
  for (const Engine::Vector3& at : eggs) {
    EXPECT_LE(std::abs(at.x), 0.5f + 1e-4f);
    EXPECT_GE(at.y, 3.0f - 0.5f - 1e-4f);
    EXPECT_LE(at.y, 3.3f + 0.5f + 1e-4f);
  }
}

// Health is put down to 20 by hand first, so the 100 after InitBoss can only come from the reset.
// The hit of 15 is the size that the bomb log test uses.
TEST_F(EggBossTest, StartsEveryFightAtFullHealthAndNeverLogsBombs) {
  Boss* egg = MakeEggBoss();
  EXPECT_FLOAT_EQ(egg->Health, 100.0f);  // the test document's value
  std::vector<std::string> lines;
  Engine::Log::SetSink([&](Engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
  egg->OnHit(15.0f);
  EXPECT_TRUE(lines.empty());
  egg->Health = 20.0f;
  egg->gameObject->SendMessage(Qelto::Message::InitBoss);
  EXPECT_FLOAT_EQ(egg->Health, 100.0f);
  EXPECT_FLOAT_EQ(egg->MaxHealth, 100.0f);
}

TEST_F(EggBossTest, WandersBetweenVolleysOnItsOwnRhythm) {
  MakeEggBoss();
  world.RunForGameTime(2.0f);
  ASSERT_EQ(eggs.size(), 9u);
  // The next volley starts when the slide ends: 0 to 4 s, 1 s, then 3 to 3.5 s.
  const double toVolley = RunUntil([&] { return eggs.size() == 10; });
  // The 2 s already run is added back to count from MoveDone. The tenth egg comes one bob, 0.2 s,
  // after the slide, so it is due between 4.2 and 8.7 s.
  EXPECT_GE(toVolley + 2.0, 1.0 + 3.0 + 0.2 - kSlack);
  EXPECT_LE(toVolley + 2.0, 4.0 + 1.0 + 3.5 + 0.2 + kSlack);
  EXPECT_GE(boss->transform->Position().y, -1.0f - 1e-3f);
  // The tenth egg follows a bob upwards, so the boss may stand 0.3 above the highest point of its
  // wander.
  EXPECT_LE(boss->transform->Position().y, 3.5f + 0.3f + 1e-3f);
  // Then stands for 3 to 4 s after the volley began.
  world.RunForGameTime(2.0f);
  // Egg 19 is the first of the third volley, after two of nine. Standing, waiting and sliding take
  // at least 3 + 1 + 3 = 7 s from the start of the second.
  const double toNext = RunUntil([&] { return eggs.size() == 19; });
  EXPECT_GE(toNext + 2.0, 3.0 + 1.0 + 3.0 - kSlack);
}

// An active loadManager object stands for the loading screen. The bobs still end 0.3 above the
// start, so only the eggs are held back, not the volley's movement.
TEST_F(EggBossTest, NoEggsWhileTheLoadingScreenShowsButTheBobRuns) {
  GameManager& manager = GameManager::Instance(world);
  manager.loadManager = world.CreateObject("Loading")->AddComponent<LoadingManager>();
  Boss* egg = MakeEggBoss(false);
  const float startY = egg->transform->localPosition.y;
  egg->gameObject->SendMessage(Qelto::Message::MoveDone);
  world.RunForGameTime(1.9f);
  EXPECT_TRUE(eggs.empty());
  EXPECT_NEAR(egg->transform->localPosition.y, startY + 0.3f, 1e-3f);
  manager.loadManager->gameObject->SetActive(false);
  // Sends the boss on its next wander by hand; the volley that follows has to lay eggs now that
  // the screen is hidden.
  egg->gameObject->SendMessage(Qelto::Message::Move);
  RunUntil([&] { return !eggs.empty(); });
  EXPECT_FALSE(eggs.empty());
}

}  // namespace
