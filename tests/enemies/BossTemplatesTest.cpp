// The shipped boss data: seven templates named as the level loader asks for them, each with its
// own behaviour, art, hit collider, bar, explosion and patterns; and bad data reported by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "enemies/Boss.h"
#include "enemies/BossBehaviour.h"
#include "enemies/BossKinds.h"
#include "enemies/BulletBoss.h"
#include "enemies/BulletEnemy12.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/shots/Shots.h"
#include "scene/BossTemplates.h"
#include "tests/enemies/BossTestWorld.h"

namespace {

// Checks the boss data at two levels. Tests on this fixture register the shipped templates into a
// fresh world, then instantiate them by name and inspect their components and art. The BossData
// tests build small JSON documents instead, put a chosen fault or override into them, and compare
// the registration result with the messages caught by a log sink and the templates that came out.
// Error counts are reset before the shipped data is registered, so the zero asserted in SetUp
// belongs to that registration alone. A failed registration there is fatal, and the test body is
// then skipped.
class ShippedBosses : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetQuiet(true);
    Engine::Log::ResetCounts();
    ASSERT_TRUE(RegisterBossTemplates(world));
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
  }
  Engine::Runtime runtime;
  // Bound to the runtime's own world, so runtime must stay declared above it: members are
  // initialised in declaration order.
  Engine::World& world = runtime.GetWorld();
};

bool ArtExists(const std::string& name) {
  return std::filesystem::exists(Engine::Resources::DataDir() / "art" / (name + ".svg"));
}

// The hues (degrees) of a sprite's strong colours: its fills that are neither near black, near
// white nor grey.
std::vector<float> StrongHues(const std::string& sprite) {
  // A file that cannot be opened reads as an empty string and yields no hues, which is why the
  // caller asserts that both lists are non-empty before comparing them.
  std::ifstream in(Engine::Resources::DataDir() / "art" / (sprite + ".svg"));
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> hues;
  // Matches only double-quoted fill attributes with six hex digits. A short form such as #f80, a
  // named colour or a fill inside a style attribute does not contribute a hue.
  const std::regex fill("fill=\"#([0-9a-fA-F]{6})\"");
  for (std::sregex_iterator it(svg.begin(), svg.end(), fill), end; it != end; ++it) {
    const unsigned rgb = static_cast<unsigned>(std::stoul((*it)[1], nullptr, 16));
    const float r = static_cast<float>(rgb >> 16) / 255.0f, g = static_cast<float>((rgb >> 8) & 255) / 255.0f,
                b = static_cast<float>(rgb & 255) / 255.0f;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // The spread between the strongest and weakest channel must reach 0.4 and the strongest 0.3.
    // This also keeps the divisions below from dividing by zero, as a pure grey has hi equal to lo
    // and is skipped here.
    if (hi - lo < 0.4f || hi < 0.3f) continue;
    // Hue in sixths of the circle, counted from the strongest channel: red at 0, green at 2, blue
    // at 4. For #ff8000 it is (0.502 - 0) / 1, about 0.5, which becomes 30 degrees.
    float hue = hi == r   ? (g - b) / (hi - lo)
                : hi == g ? 2.0f + (b - r) / (hi - lo)
                          : 4.0f + (r - g) / (hi - lo);
    // A red with more blue than green gives a negative hue. Adding 360 before the remainder brings
    // it into 0 to 360: -1 becomes -60, then 300, while 0.5 becomes 390, then 30.
    hues.push_back(std::fmod(hue * 60.0f + 360.0f, 360.0f));
  }
  return hues;
}

// Collects names into sets across the loop, so a behaviour, sprite or pattern shared by two bosses
// shows up as a set that is too small at the end.
TEST_F(ShippedBosses, SevenTemplatesEachWithItsOwnBehaviourArtAndPatterns) {
  std::set<std::string> behaviours, arts, patterns;
  for (int i = 1; i <= 7; ++i) {
    const std::string name = "Boss" + std::to_string(i);
    SCOPED_TRACE(name);
    Engine::GameObject* root = world.Instantiate(name);
    ASSERT_NE(root, nullptr);
    auto* boss = root->GetComponent<BossBehaviour>();
    ASSERT_NE(boss, nullptr);
    behaviours.insert(boss->behaviour);
    EXPECT_GT(boss->MaxHealth, 0.0f);
    // No frame has run since Instantiate, so full health has to be set by the template itself.
    EXPECT_EQ(boss->Health, boss->MaxHealth);

    ASSERT_NE(boss->coll, nullptr);
    EXPECT_EQ(boss->coll->gameObject->tag, "Enemy");
    EXPECT_EQ(boss->coll->gameObject->Parent(), root) << "player shots hit the collider's parent";
    auto* sprite = boss->coll->gameObject->GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(ArtExists(sprite->sprite)) << sprite->sprite;
    arts.insert(sprite->sprite);
    EXPECT_NE(boss->spriteHealth, nullptr);
    EXPECT_NE(boss->Eff, nullptr);

    std::vector<Engine::ShotController*> shots;
    root->GetComponentsInChildren(shots);
    // The egg boss carries no shot controllers, so it is checked here and leaves the loop before
    // the pattern checks. Its behaviour and art are already in the sets by then.
    if (dynamic_cast<Boss*>(boss)) {
      EXPECT_EQ(i, 1) << "the egg boss comes first";
      EXPECT_EQ(boss->MaxHealth, 1500.0f);
      EXPECT_TRUE(shots.empty());
      continue;
    }
    ASSERT_EQ(shots.size(), 2u);
    for (auto* shot : shots) {
      EXPECT_TRUE(shot->IsConfigured());
      patterns.insert(shot->Definition().name);
      // A pattern names its bullet by template, and that template must be registered in the same
      // world.
      EXPECT_TRUE(world.HasTemplate(shot->Definition().bullet)) << shot->Definition().bullet;
    }
  }
  EXPECT_EQ(behaviours.size(), 7u);
  EXPECT_EQ(arts.size(), 7u);
  // Six pattern bosses with two patterns each make 12. One name used twice would leave 11.
  EXPECT_EQ(patterns.size(), 12u) << "each boss its own patterns";
}

// Compares the exact dynamic type, so an object of a class derived from T does not count, as it
// would with dynamic_cast. An object without a BossBehaviour gives false.
template <class T>
bool Carries(const Engine::GameObject& root) {
  const BossBehaviour* boss = root.GetComponent<BossBehaviour>();
  return boss && typeid(*boss) == typeid(T);
}

// Each template carries the class of the behaviour it plays, offset from the template's own
// name: the egg boss first, class Boss4 in no shipped template.
TEST_F(ShippedBosses, EachTemplateCarriesTheClassOfItsBehaviour) {
  // Each row pairs a template name with the instantiation of Carries for the expected class, held
  // as a plain function pointer so that one loop can run them all.
  const std::pair<const char*, bool (*)(const Engine::GameObject&)> cases[] = {
      {"Boss1", &Carries<Boss>},  {"Boss2", &Carries<Boss1>}, {"Boss3", &Carries<Boss2>},
      {"Boss4", &Carries<Boss3>}, {"Boss5", &Carries<Boss5>}, {"Boss6", &Carries<Boss6>},
      {"Boss7", &Carries<Boss7>}};
  for (const auto& [name, carries] : cases) {
    Engine::GameObject* root = world.Instantiate(name);
    ASSERT_NE(root, nullptr) << name;
    EXPECT_TRUE(carries(*root)) << name << " plays " << root->GetComponent<BossBehaviour>()->behaviour;
  }
}

// A behaviour of the file's own naming, or an entry that turns a behaviour's shots between
// eggs and patterns, plays as the egg boss or the pattern boss those shots make.
TEST(BossData, ABehaviourOfAnotherNamePlaysAsItsShotsSay) {
  Engine::Log::SetQuiet(true);
  Engine::Runtime runtime;
  bosstest::AddTestPatterns(runtime.GetWorld());
  // The override sits in the boss entry, not in the named behaviour, so it changes the shots of
  // this entry alone.
  nlohmann::json document = bosstest::Document("aimedRich", {{"shots", "eggs"}});
  // The same settings under a new key. The class expected below is PatternBoss, so a key spelled
  // like the class Boss3 does not select that class.
  document["behaviours"]["Boss3"] = document["behaviours"]["aimedColliderStays"];
  nlohmann::json renamed = document["bosses"][0];
  renamed["template"] = "Boss2";
  renamed["behaviour"] = "Boss3";
  // The copied entry still holds the "eggs" override. Without this erase the second boss would be
  // an egg boss too, and the behaviour's own shots would not be tested.
  renamed.erase("shots");
  document["bosses"].push_back(renamed);
  ASSERT_TRUE(RegisterBossTemplates(runtime.GetWorld(), document, "Bosses.json"));
  EXPECT_TRUE(Carries<Boss>(*runtime.GetWorld().Instantiate("Boss1")));
  Engine::GameObject* pattern = runtime.GetWorld().Instantiate("Boss2");
  EXPECT_TRUE(Carries<PatternBoss>(*pattern));
  // Shows that the settings stored under the new key reach the component, not just the choice of
  // class.
  EXPECT_TRUE(pattern->GetComponent<BossBehaviour>()->settings.colliderStays);
}

TEST_F(ShippedBosses, BulletAndMissileTemplatesCarryTheirBehaviours) {
  for (const char* name : {"BulletBoss", "BulletBossNeedle", "BulletBossStar"}) {
    Engine::GameObject* bullet = world.Instantiate(name);
    ASSERT_NE(bullet, nullptr) << name;
    EXPECT_NE(bullet->GetComponent<BulletBoss>(), nullptr);
    EXPECT_TRUE(bullet->GetComponent<Engine::Collider>()->IsTrigger());
    EXPECT_TRUE(ArtExists(bullet->GetComponent<Engine::SpriteRenderer>()->sprite));
  }
  Engine::GameObject* missile = world.Instantiate("BulletEnemy12");
  ASSERT_NE(missile, nullptr);
  auto* behaviour = missile->GetComponent<BulletEnemy12>();
  ASSERT_NE(behaviour, nullptr);
  EXPECT_NE(behaviour->rocketRigidbody, nullptr);
  EXPECT_GT(behaviour->MissileSpeed, 0.0f);
}

// A boss's needles are dodged, a homing missile is run from: never the same colour.
TEST_F(ShippedBosses, NeedlesAreNeverInTheColoursOfHomingMissiles) {
  const std::string needle =
      world.Instantiate("BulletBossNeedle")->GetComponent<Engine::SpriteRenderer>()->sprite;
  const std::string missile =
      world.Instantiate("BulletEnemy12")->GetComponent<Engine::SpriteRenderer>()->sprite;
  const std::vector<float> needleHues = StrongHues(needle), missileHues = StrongHues(missile);
  ASSERT_FALSE(needleHues.empty());
  ASSERT_FALSE(missileHues.empty());
  for (float n : needleHues)
    for (float m : missileHues) {
      // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340 one way and by
      // 20 the other, and 20 is what gets compared with the limit.
      const float apart = std::min(std::fabs(n - m), 360.0f - std::fabs(n - m));
      EXPECT_GE(apart, 45.0f) << needle << " hue " << n << ", " << missile << " hue " << m;
    }
}

struct BadCase {
  const char* what;
  // Laid over the test's boss entry key by key. A key given here replaces the whole value of that
  // name, nested objects included.
  nlohmann::json change;
  const char* field;  // appears in the message
};

TEST(BossData, BadValuesAreReportedWithTheFileAndTheField) {
  // The expected place is as narrow as the fault allows, with indices from zero. In the weapons
  // list "Bullet1" passes and "Sword" is reported as weapons[1]. A count of {2.5, 4} is at fault
  // in its first element, count[0], while {9, 4} is wrong only as a pair and is reported as count.
  const BadCase cases[] = {
      {"unknown behaviour", {{"behaviour", "dragonFire"}}, "bosses[0].behaviour"},
      {"template not a boss kind", {{"template", "Dragon"}}, "bosses[0].template"},
      {"explosion colour", {{"explosion", "orange"}}, "bosses[0].explosion"},
      {"health of the wrong type", {{"health", "lots"}}, "bosses[0].health"},
      {"reversed range", {{"wanderTime", {6, 3}}}, "bosses[0].wanderTime"},
      {"bonus weapon", {{"bonus", {{"weapons", {"Bullet1", "Sword"}}}}}, "bosses[0].bonus.weapons[1]"},
      {"maxHealth", {{"maxHealth", 0}}, "bosses[0].maxHealth"},
      {"health beyond any weapon", {{"health", 1e9}}, "bosses[0].health"},
      {"hit box of no size", {{"hitBox", {0, 2}}}, "bosses[0].hitBox"},
      {"hit box negative", {{"hitBox", {2, -1}}}, "bosses[0].hitBox"},
      {"shot style", {{"shots", "laser"}}, "bosses[0].shots"},
      {"trait of the wrong type", {{"keys", "yes"}}, "bosses[0].keys"},
      {"part of a pickup", {{"drops", {{"count", {2.5, 4}}}}}, "bosses[0].drops.count[0]"},
      {"negative drops", {{"drops", {{"count", {-3, 4}}}}}, "bosses[0].drops.count[0]"},
      {"reversed drops", {{"drops", {{"count", {9, 4}}}}}, "bosses[0].drops.count"},
      {"drops not a pair", {{"drops", {{"count", 6}}}}, "bosses[0].drops.count"},
  };
  Engine::Log::SetQuiet(true);
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so templates registered by one case cannot affect the next.
    Engine::Runtime runtime;
    std::vector<std::string> errors;
    Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view m) {
      // Copies the text, since a string_view does not own the message it shows.
      if (level == Engine::LogLevel::Error) errors.emplace_back(m);
    });
    bosstest::AddTestPatterns(runtime.GetWorld());
    EXPECT_FALSE(RegisterBossTemplates(runtime.GetWorld(), bosstest::Document("aimedDrumsticks", c.change),
                                       "Bosses.json"));
    // The sink holds a reference to the local errors vector, so it is removed before the ASSERT
    // below, which can leave the test early.
    Engine::Log::SetSink({});
    ASSERT_FALSE(errors.empty());
    // Only the first error is examined: the fault itself has to be reported before anything that
    // follows from it.
    EXPECT_NE(errors[0].find("Bosses.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
  }
}

TEST(BossData, FaultsInTheNamedBehavioursAreReportedAtTheirPlace) {
  Engine::Log::SetQuiet(true);
  Engine::Runtime runtime;
  std::vector<std::string> errors;
  Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view m) {
    if (level == Engine::LogLevel::Error) errors.emplace_back(m);
  });
  bosstest::AddTestPatterns(runtime.GetWorld());
  nlohmann::json document = bosstest::Document("aimedDrumsticks");
  // Neither boss entry below uses "aimed", yet its fault must be reported: the named behaviours
  // are checked in their own right.
  document["behaviours"]["aimed"]["shots"] = "lasers";
  // Copied while the first entry is still sound. The unknown behaviour is put into bosses[0] only
  // afterwards, so the second entry stays good.
  document["bosses"].push_back(document["bosses"][0]);
  document["bosses"][1]["template"] = "Boss2";
  document["bosses"][1]["behaviour"] = "aimedColliderStays";
  document["bosses"][0]["behaviour"] = "dragonFire";
  // One bad entry makes the result false even though the other entry is registered, so false does
  // not mean that nothing was added.
  EXPECT_FALSE(RegisterBossTemplates(runtime.GetWorld(), document, "Bosses.json"));
  Engine::Log::SetSink({});
  // Searches all collected errors, so the checks below do not depend on the order in which the
  // faults are reported.
  auto said = [&](const std::string& part) {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(said("Bosses.json: behaviours.aimed.shots")) << testing::PrintToString(errors);
  EXPECT_TRUE(said("bosses[0].behaviour: unknown boss behaviour \"dragonFire\""));
  EXPECT_FALSE(runtime.GetWorld().HasTemplate("Boss1"));
  // The sound entry still comes, with its behaviour's settings.
  Engine::GameObject* boss = runtime.GetWorld().Instantiate("Boss2");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->GetComponent<BossBehaviour>()->behaviour, "aimedColliderStays");
  EXPECT_TRUE(boss->GetComponent<BossBehaviour>()->settings.colliderStays);
}

TEST(BossData, AnUnknownDropKindIsAWarningAtItsPlaceAndTheOtherKindsDrop) {
  Engine::Runtime runtime;
  std::vector<std::string> warnings;
  Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view m) {
    if (level == Engine::LogLevel::Warning) warnings.emplace_back(m);
  });
  bosstest::AddTestPatterns(runtime.GetWorld());
  const bool registered = RegisterBossTemplates(
      runtime.GetWorld(),
      bosstest::Document("aimedDrumsticks", {{"drops", {{"kinds", {"Gold", "Golde", "DuiGa"}}}}}),
      "Bosses.json");
  Engine::Log::SetSink({});
  EXPECT_TRUE(registered);
  // Exactly one warning means that "Gold" and "DuiGa" passed without comment. The ASSERT also
  // guards the index used next.
  ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find("Bosses.json: bosses[0].drops.kinds[1]: not a pickup kind, ignored: \"Golde\""),
            std::string::npos)
      << warnings[0];
  Engine::GameObject* boss = runtime.GetWorld().Instantiate("Boss1");
  ASSERT_NE(boss, nullptr);
  // The unknown kind is removed and the others keep their order.
  EXPECT_EQ(boss->GetComponent<BossBehaviour>()->settings.dropKinds,
            (std::vector<std::string>{"Gold", "DuiGa"}));
}

TEST(BossData, AMissingFileIsReportedAndRegistersNothing) {
  Engine::Log::SetQuiet(true);
  Engine::Runtime runtime;
  std::vector<std::string> errors;
  Engine::Log::SetSink([&](Engine::LogLevel, std::string_view m) { errors.emplace_back(m); });
  // An empty object, with no "bosses" key, takes the place of the file's content, so this test
  // does not depend on what is on disk.
  EXPECT_FALSE(RegisterBossTemplates(runtime.GetWorld(), nlohmann::json::object(), "Bosses.json"));
  Engine::Log::SetSink({});
  EXPECT_FALSE(runtime.GetWorld().HasTemplate("Boss1"));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("bosses"), std::string::npos) << errors[0];
}

}  // namespace
