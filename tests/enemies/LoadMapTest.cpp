/*
 * Plays small levels written to a test data folder through the real loader and checks wave order,
 * win timing, endless mode, restarts, stored bonuses and faulty files. A level is built as data,
 * written as a map file and entered through the game; the test then steps game time, kills what
 * has appeared and watches LevelRun for the next wave, level or state. A wave advances only after
 * its enemies are gone, so each test has to wait for a spawn before it clears the field. The Bare
 * tests at the end skip the game and call the loader's pool, curve and bonus code on an otherwise
 * empty world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enemies/LoadMap.h"
#include "gameplay/LevelNotice.h"
#include "gameplay/LevelRun.h"
#include "platform/engine/Services.h"
#include "platform/paths/PathFollower.h"
#include "platform/paths/PathLibrary.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSystem.h"
#include "shell/LoadingManager.h"
#include "shell/MessageNames.h"
#include "tests/gameplay/LevelFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using leveltest::Game;
using leveltest::Level;
using leveltest::Wave;
using Qelto::MapParser;

// Levels go through the parser's own writer, so the loader reads them back as it would any map
// file.
std::string File(const Qelto::MapData& map) { return MapParser::Write(map); }

// A null panel counts as not shown. ActiveSelf looks at the panel's own switch and not at its
// parents'.
bool Shown(Engine::Component* panel) { return panel && panel->gameObject->ActiveSelf(); }

TEST(LoadMapPlay, ALevelIsPlayedWaveByWaveToTheCompletePanel) {
  // Three kinds of wave in one level: a formation of three, a path wave of two and a wave of two
  // rocks.
  Game game({{1, File(Level({Wave(3), Wave(2, "SwoopLeft"), Wave(2, "", 1)}))}});
  game.Enter(1);
  EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
  EXPECT_EQ(LevelRun::Of(game.world()).countWave, 3);
  // -1 marks a level without a boss.
  EXPECT_EQ(LevelRun::Of(game.world()).idBoss, -1);

  for (int wave = 1; wave <= 3; ++wave) {
    SCOPED_TRACE(wave);
    EXPECT_EQ(LevelRun::Of(game.world()).currentWave, wave);
    EXPECT_EQ(game.Banner(), "WAVE " + std::to_string(wave) + "/3:");
    // Nothing comes during the banner's first 2 s.
    game.world().RunForGameTime(1.9f);
    EXPECT_TRUE(Game::Active(game.levelContainer()).empty());
    EXPECT_TRUE(Game::Active(game.meteors()).empty());
    // Wave 1 has three cells, the other two waves have two each.
    const size_t cells = wave == 1 ? 3 : 2;
    ASSERT_TRUE(game.RunUntil(
        [&] {
          // Enemies and rocks live in separate containers, so both are counted and one condition
          // serves all three waves.
          return Game::Active(game.levelContainer()).size() + Game::Active(game.meteors()).size() == cells;
        },
        2.0f));
    game.world().RunForGameTime(0.3f);
    game.KillAll();
    // After the last wave there is no further wave to wait for; the win sequence is checked below
    // instead.
    if (wave < 3) {
      ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).currentWave == wave + 1; }, 3.0f));
    }
  }
  // The last wave's rocks rest 2 s before they count as gone; then the level is won.
  ASSERT_TRUE(game.RunUntil([&] { return game.manager().WinRunning(); }, 3.0f));
  // The win sequence is timed from here: the state turns to NEXTLEVEL after 2.0 s and the panel
  // shows at 2.5 s. Until the first of these the state is still PLAY.
  const double won = game.world().Time();
  EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
  ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).state == StateGame::NEXTLEVEL; }, 3.0f));
  EXPECT_NEAR(game.world().Time() - won, 2.0, 0.05);
  EXPECT_FALSE(Shown(game.manager().panelComplete));
  ASSERT_TRUE(game.RunUntil([&] { return Shown(game.manager().panelComplete); }, 1.0f));
  EXPECT_NEAR(game.world().Time() - won, 2.5, 0.05);
  // The win sequence must leave time running at normal speed once the panel is up.
  EXPECT_FLOAT_EQ(game.world().TimeScale(), 1.0f);
}

TEST(LoadMapPlay, FormationEnemiesFlyTheirCurveIntoTheirSlots) {
  Game game({{1, File(Level({Wave(3)}))}});
  game.Enter(1);
  game.world().RunForGameTime(2.0f + 0.2f + 1.0f + 0.2f);  // banner, delays, entry (2 x 0.5 x 1)
  std::vector<Engine::GameObject*> enemies = Game::Active(game.levelContainer());
  ASSERT_EQ(enemies.size(), 3u);
  for (Engine::GameObject* enemy : enemies) {
    EXPECT_EQ(enemy->name, "Enemy4");
    const Engine::Vector3 at = enemy->transform.localPosition;
    bool inSlot = false;
    // The order of children need not match the columns, so an enemy is accepted in any of the
    // three slots of row 0.
    for (int dx = 0; dx < 3; ++dx)
      inSlot |=
          Engine::Vector3::Distance(at, LoadMap::GridToVector(LevelRun::Of(game.world()), dx, 0)) < 1e-3f;
    EXPECT_TRUE(inSlot) << at.x << ", " << at.y;
  }
}

TEST(LoadMapPlay, ABossLevelIsWonWhenTheBossHasDied) {
  // With the boss flag the last wave is the boss wave, and Wave(0) gives it no cells of its own.
  Game game({{1, File(Level({Wave(1), Wave(0)}, true))}});
  game.Enter(1);
  EXPECT_EQ(LevelRun::Of(game.world()).idBoss, static_cast<int>(Qelto::TypeBoss::Boss2));
  // Covers the 2 s banner plus 0.2 s, enough for wave 1's single enemy to exist and be killed.
  game.world().RunForGameTime(2.2f);
  game.KillAll();
  ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).currentWave == 2; }, 2.0f));
  EXPECT_TRUE(LevelRun::Of(game.world()).isWaveBoss());
  EXPECT_EQ(game.Banner(), "WAVE 2/2:");
  // The boss appears once its own 2 s banner is over, so 2.1 s is a tight limit.
  ASSERT_TRUE(game.RunUntil([&] { return game.loader().clsBoss != nullptr; }, 2.1f));
  Engine::GameObject* boss = game.loader().clsBoss;
  EXPECT_EQ(boss->name, "Boss2");
  // Under the level container, whose origin at the top edge puts the end of the slide in the
  // field's upper half.
  EXPECT_EQ(boss->Parent(), &game.levelContainer());
  EXPECT_NEAR(boss->transform.Position().y, 8.0f, 0.2f);
  // The slide from y 8 is over after 3.1 s. The slot is checked in local coordinates, the upper
  // half of the field in world coordinates.
  game.world().RunForGameTime(3.1f);
  EXPECT_FLOAT_EQ(boss->transform.localPosition.y, LoadMap::kBossSlotY);
  EXPECT_GT(boss->transform.Position().y, 0.5f);
  EXPECT_LT(boss->transform.Position().y, 4.0f);

  boss->SendMessage(Qelto::Message::OnHit, 5000.0f);
  const double died = game.world().Time();
  // The boss's death starts the win sequence at once, although its wave still counts as running
  // until the explosion is over.
  EXPECT_TRUE(game.manager().WinRunning());
  // The explosion's 2 s: the wave is not over yet.
  game.world().RunForGameTime(1.9f);
  EXPECT_EQ(LevelRun::Of(game.world()).currentWave, 2);
  // currentWave 3 in a level of two waves means that all waves are finished.
  ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).currentWave == 3; }, 0.5f));
  ASSERT_TRUE(game.RunUntil([&] { return Shown(game.manager().panelComplete); }, 8.0f));
  // A boss win takes 7.5 s from death to panel, against 2.5 s from the start of the win sequence
  // in a level without a boss.
  EXPECT_NEAR(game.world().Time() - died, 7.5, 0.05);
}

TEST(LoadMapPlay, EndlessModeChainsTheNextLevelInPlace) {
  Game game({{1, File(Level({Wave(1)}))}, {2, File(Level({Wave(2), Wave(1)}))}});
  // Makes level 2 the last one, so the chain ends after two short levels.
  game.manager().levelCount = 2;
  game.Enter(1, true);
  // A score other than zero shows whether changing level resets the run.
  game.manager().SetScore(40);
  game.world().RunForGameTime(2.2f);
  game.KillAll();
  ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).idMap == 2; }, 2.0f));
  EXPECT_EQ(LevelRun::Of(game.world()).currentWave, 1);
  EXPECT_EQ(LevelRun::Of(game.world()).countWave, 2);
  EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
  EXPECT_EQ(game.manager().score, 40);  // the run goes on: nothing is reset
  // In endless mode a level that isn't the last leads straight on and never enters the win
  // sequence.
  EXPECT_FALSE(game.manager().WinRunning());
  EXPECT_FALSE(
      GamePlay::Instance(game.world())->txtInfo->gameObject->ActiveSelf());  // no banner in endless mode
  EXPECT_FALSE(game.manager().txtMap->gameObject->ActiveSelf());

  // Level 2 of 2: the last one ends with the complete panel.
  for (int wave = 1; wave <= 2; ++wave) {
    ASSERT_TRUE(game.RunUntil([&] { return !Game::Active(game.levelContainer()).empty(); }, 3.0f));
    game.world().RunForGameTime(0.3f);
    game.KillAll();
    // On the second pass this waits for wave 3 of 2, one past the last, while idMap has to stay at
    // 2.
    ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).currentWave == wave + 1; }, 2.0f));
  }
  EXPECT_EQ(LevelRun::Of(game.world()).idMap, 2);
  ASSERT_TRUE(game.RunUntil([&] { return Shown(game.manager().panelComplete); }, 3.0f));
}

// Endless mode reads the next level's file during the last wave's banner, so that the frame the
// level changes does not; past the last level nothing is read.
TEST(LoadMapPlay, EndlessModeReadsTheNextLevelDuringTheLastWavesBanner) {
  // Created before the game so that messages from loading are captured too.
  testsupport::LogCapture log;
  Game game({{1, File(Level({Wave(1), Wave(1)}))}, {2, File(Level({Wave(2), Wave(1)}))}});
  game.manager().levelCount = 2;
  std::filesystem::remove(game.dataDir / "Maps" / "Map3.json");  // reading past the last level would say so
  game.Enter(1, true);
  game.world().RunForGameTime(2.2f);
  game.KillAll();
  ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).currentWave == 2; }, 3.0f));
  // The next level is read at the middle of the banner, so a little past half of kBannerTime the
  // read is done and the file can be changed without effect.
  game.world().RunForGameTime(LoadMap::kBannerTime / 2 + 0.1f);
  // One wave instead of two: if the loader read the file again at the level change, countWave
  // would be 1.
  std::ofstream(game.dataDir / "Maps" / "Map2.json") << File(Level({Wave(1)}));
  ASSERT_TRUE(game.RunUntil([&] { return !Game::Active(game.levelContainer()).empty(); }, 3.0f));
  game.world().RunForGameTime(0.3f);
  game.KillAll();
  ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).idMap == 2; }, 3.0f));
  EXPECT_EQ(LevelRun::Of(game.world()).countWave, 2) << "level 2 as it was read during the banner";

  // Playing level 2 to the end also passes the last wave's banner, where a read past the last
  // level would log the missing Map3.json.
  for (int wave = 1; wave <= 2; ++wave) {
    ASSERT_TRUE(game.RunUntil([&] { return !Game::Active(game.levelContainer()).empty(); }, 3.0f));
    game.world().RunForGameTime(0.3f);
    game.KillAll();
    ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).currentWave == wave + 1; }, 2.0f));
  }
  ASSERT_TRUE(game.RunUntil([&] { return Shown(game.manager().panelComplete); }, 3.0f));
  // gtest evaluates the streamed text only when the check fails, so front() isn't called on an
  // empty list.
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST(LoadMapPlay, EndlessModeGoesOnAfterABossOnlyOnceItsWaveIsOver) {
  Game game({{1, File(Level({Wave(1), Wave(0)}, true))}, {2, File(Level({Wave(2), Wave(1)}))}});
  game.manager().levelCount = 2;
  game.Enter(1, true);
  game.world().RunForGameTime(2.2f);
  game.KillAll();
  // The limit covers the end of wave 1 and the boss wave's banner. The 3.1 s after it let the boss
  // finish its slide before it is hit.
  ASSERT_TRUE(game.RunUntil([&] { return game.loader().clsBoss != nullptr; }, 5.0f));
  game.world().RunForGameTime(3.1f);
  game.loader().clsBoss->SendMessage(Qelto::Message::OnHit, 5000.0f);
  // The explosion plays out in the boss level.
  game.world().RunForGameTime(1.9f);
  EXPECT_EQ(LevelRun::Of(game.world()).idMap, 1);
  // The level changes about 2 s after the hit: not yet at 1.9 s, but within the next half second.
  ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).idMap == 2; }, 0.5f));
  EXPECT_EQ(LevelRun::Of(game.world()).currentWave, 1);
  EXPECT_FALSE(game.manager().WinRunning());
  // Level 2 begins with its own first wave: both of its cells come, and the wave waits for them.
  ASSERT_TRUE(game.RunUntil([&] { return Game::Active(game.levelContainer()).size() == 2; }, 3.0f));
  // Both enemies are alive, so another second must not move the wave on. A watcher left over from
  // the boss level would show here as an early wave 2.
  game.world().RunForGameTime(1.0f);
  EXPECT_EQ(LevelRun::Of(game.world()).currentWave, 1);
}

TEST(LoadMapPlay, ALevelThatCannotBeLoadedIsReportedAndLeadsBackToTheMap) {
  struct Case {
    const char* name;
    int level;
    std::string file;  // empty: no file at all
  };
  // The three ways to fail are text that isn't JSON, JSON with a value outside the rules, and no
  // file. They use different level numbers so that the notice and the log can be matched to the
  // level entered.
  for (const Case& c :
       {Case{"malformed", 1, "{\"lsInfo\": [ oops"},
        Case{"breaks the rules", 2, "{\"lsInfo\": [{\"Width\": -3}]}"}, Case{"missing", 42, ""}}) {
    SCOPED_TRACE(c.name);
    std::map<int, std::string> files;
    // An empty string adds no entry, so the missing case really has no file for level 42.
    if (!c.file.empty()) files[c.level] = c.file;
    testsupport::LogCapture log;  // to the end: entering a malformed level 1 again logs again
    // The store starts with coins and bought bonuses, so that a failed start which spent them
    // would show.
    Game game(files, {{"coin", 120}, {"Bullet2", 2}, {"Rocket", 3}});
    game.Enter(c.level);

    EXPECT_EQ(GameManager::Instance(game.world()).scene, Scene::SELECTLEVEL);
    EXPECT_FALSE(game.manager().gameObject->ActiveSelf());
    EXPECT_TRUE(game.game->selectLevelManager->gameObject->ActiveSelf());
    Engine::GameObject* notice = game.world().Find("LevelNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_EQ(notice->GetComponent<LevelNotice>()->txtMessage->Text(),
              "LEVEL " + std::to_string(c.level) + " COULD NOT BE LOADED");
    // The log names the file, while the player's notice gives just the level number.
    EXPECT_TRUE(log.Said("Maps/Map" + std::to_string(c.level)));
    // Nothing is lost: the coins and the bought bonuses wait for the next level.
    Engine::SettingsStore& store = Engine::Services::Of(game.world()).Store();
    EXPECT_EQ(store.GetInt("coin"), 120);
    EXPECT_EQ(store.GetInt("Bullet2"), 2);
    EXPECT_EQ(store.GetInt("Rocket"), 3);
    game.world().RunFor(LevelNotice::kShowTime + 0.1f);
    EXPECT_FALSE(notice->ActiveSelf());
    // And the next level plays.
    game.Enter(1);
    // In the malformed case level 1 is itself the broken file and leads back to the map again. In
    // the other two cases level 1 is intact and play begins.
    EXPECT_EQ(GameManager::Instance(game.world()).scene, c.level == 1 ? Scene::SELECTLEVEL : Scene::GAMEPLAY);
  }
}

// The level file is read and checked halfway through the loading bar, and the frame play
// begins takes what was read then: a file changed afterwards does not count, a fault found then
// is reported once, and a level changed since is read anew.
TEST(LoadMapPlay, TheLevelFileIsReadHalfwayThroughTheLoadingBar) {
  struct Case {
    const char* name;
    std::string atHalfway;  // level 1's file until halfway
    std::string afterwards;
    int level;  // the level entered once halfway is past
    int waves;  // 0: back to the map
  };
  const std::string three = File(Level({Wave(1), Wave(1), Wave(1)}));
  const std::string one = File(Level({Wave(1)}));
  const std::string malformed = "{\"lsInfo\": [ oops";
  // Traced: the first case reads three waves and keeps them although the file then has one. The
  // second reads a fault and goes back to the map although the file is good by then. The third
  // read level 1 but enters level 2, and so gets that file's two waves.
  for (const Case& c :
       {Case{"changed afterwards", three, one, 1, 3}, Case{"faulty then", malformed, three, 1, 0},
        Case{"another level since", three, one, 2, 2}}) {
    SCOPED_TRACE(c.name);
    testsupport::LogCapture log;
    Game game({{1, c.atHalfway}, {2, File(Level({Wave(1), Wave(1)}))}});
    // The level and scene are set directly, as the test has to stop partway through the loading
    // bar.
    game.game->level = 1;
    game.game->ChangeState(Scene::GAMEPLAY);
    LoadingManager& bar = *game.game->loadManager;
    // One step past the middle, so the read at halfway has surely happened before the file is
    // overwritten.
    ASSERT_TRUE(game.RunUntil([&] { return bar.value > bar.maxDx / 2 + LoadingManager::kStep; }, 5.0f));
    std::ofstream(game.dataDir / "Maps" / "Map1.json") << c.afterwards;
    // Changing the level here, after the halfway read, is what makes the third case discard what
    // was read.
    game.game->level = c.level;
    ASSERT_TRUE(game.RunUntil([&] { return !game.Loading(); }, 5.0f));
    if (c.waves > 0) {
      EXPECT_EQ(LevelRun::Of(game.world()).state, StateGame::PLAY);
      EXPECT_EQ(LevelRun::Of(game.world()).countWave, c.waves);
      EXPECT_TRUE(log.errors.empty());
    } else {
      EXPECT_EQ(GameManager::Instance(game.world()).scene, Scene::SELECTLEVEL);
      // Counts errors that begin with the file's name. Exactly one shows that the fault found
      // halfway isn't reported again when play would begin.
      EXPECT_EQ(std::count_if(log.errors.begin(), log.errors.end(),
                              [](const std::string& e) { return e.find("Maps/Map1.json:") == 0; }),
                1);
    }
  }
}

TEST(LoadMapPlay, WhatTheLoaderCanPlayIsPlayedWithAWarning) {
  std::vector<std::string> warnings;
  // The sink gathers warnings from all three blocks; they are compared together at the end.
  Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view line) {
    if (level == Engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  {
    SCOPED_TRACE("no waves and no boss");
    // A level without waves has nothing to wait for and runs straight to the complete panel.
    Game game({{1, File(Level({}))}});
    game.Enter(1);
    EXPECT_EQ(GameManager::Instance(game.world()).scene, Scene::GAMEPLAY);
    ASSERT_TRUE(game.RunUntil([&] { return Shown(game.manager().panelComplete); }, 5.0f));
  }
  {
    SCOPED_TRACE("a boss wave with a grid");
    // The boss wave is given three cells on purpose, to show that they are ignored and the boss
    // still comes.
    Game game({{1, File(Level({Wave(1), Wave(3)}, true))}});
    game.Enter(1);
    game.world().RunForGameTime(2.2f);
    game.KillAll();
    ASSERT_TRUE(game.RunUntil([&] { return game.loader().clsBoss != nullptr; }, 5.0f));
    game.world().RunForGameTime(1.0f);
    // The grid's cells never come: the boss is alone under the container.
    EXPECT_EQ(Game::Active(game.levelContainer()), std::vector<Engine::GameObject*>{game.loader().clsBoss});
  }
  {
    SCOPED_TRACE("an entry curve the loader does not know");
    Qelto::InfoMap wave = Wave(3);
    wave.TypeSort = 7;
    Game game({{1, File(Level({wave}))}});
    game.Enter(1);
    // The same 3.4 s as a normal formation entry: with an unknown curve number the three enemies
    // still have to arrive.
    game.world().RunForGameTime(2.0f + 0.2f + 1.0f + 0.2f);
    EXPECT_EQ(Game::Active(game.levelContainer()).size(), 3u);
  }
  // Removing the sink also ends its reference to the local warnings list.
  Engine::Log::SetSink({});
  const char* expected[] = {
      "Maps/Map1.json: lsInfo: no waves and no boss",
      "Maps/Map1.json: wave 2: Grid: the boss wave spawns no cells; its grid is ignored",
      "Maps/Map1.json: wave 1: TypeSort: 7 is not an entry curve"};
  for (const char* message : expected) {
    bool found = false;
    // Searched as a substring, so whatever else the log puts in the line doesn't matter.
    for (const std::string& line : warnings) found |= line.find(message) != std::string::npos;
    EXPECT_TRUE(found) << message;
  }
}

TEST(LoadMapPlay, ResetDataClearsTheLevel) {
  Game game({{1, File(Level({Wave(3), Wave(3)}))}});
  game.Enter(1);
  // Half a second after the banner, the wave's three enemies are out and its routines are still at
  // work, so the reset has something to stop.
  game.world().RunForGameTime(2.5f);
  GamePlayManager& manager = game.manager();
  // Score, weapon and bullet count are moved off their starting values so that the reset can be
  // seen. The texts are checked as well, since they are stored separately from the numbers.
  manager.SetScore(70);
  manager.SetBullet(2);
  manager.OnBullet(TypeBullet::Bullet3);
  ASSERT_EQ(Game::Active(game.levelContainer()).size(), 3u);

  game.loader().ResetData();
  EXPECT_TRUE(Game::Active(game.levelContainer()).empty());
  // Hidden copies go to the front of the pool, where the next level finds them.
  EXPECT_FALSE(game.levelContainer().Child(0)->ActiveSelf());
  EXPECT_EQ(manager.score, 0);
  EXPECT_EQ(manager.txtScore->Text(), "Score: 0");
  EXPECT_EQ(manager.bullet, 1);
  EXPECT_EQ(manager.txtBullet->Text(), "1");
  EXPECT_EQ(manager.typeBullet, TypeBullet::Bullet1);
  // Health returns to the configured starting value, not to zero like the score.
  EXPECT_EQ(manager.health, game.game->config.dataGame.Health);
  // No wave routine or watcher goes on: the field stays empty and the wave does not advance.
  game.world().RunForGameTime(6.0f);
  // Six seconds would be enough for the banner and several spawns, so an empty field shows that
  // the old routines are stopped.
  EXPECT_TRUE(Game::Active(game.levelContainer()).empty());
  EXPECT_EQ(LevelRun::Of(game.world()).currentWave, 1);

  // Restarting reuses the pooled copies.
  const size_t copies = game.levelContainer().ChildCount();
  game.loader().Init();
  game.world().RunForGameTime(2.5f);
  EXPECT_EQ(Game::Active(game.levelContainer()).size(), 3u);
  // An unchanged child count means that the three enemies are the hidden copies switched on again,
  // with no new ones created.
  EXPECT_EQ(game.levelContainer().ChildCount(), copies);
}

TEST(LoadMapPlay, RestartingThreeTimesLeavesOneSway) {
  Game game({{1, File(Level({Wave(1)}))}});
  game.Enter(1);
  for (int i = 0; i < 3; ++i) {
    // Each Init starts a sway on the container, so ResetData has to end the one before it.
    // Otherwise the tweens would pile up and pull the container about together.
    game.loader().ResetData();
    game.loader().Init();
    game.world().RunForGameTime(0.5f);
  }
  game.world().RunForGameTime(3.0f);  // one sway has turned round meanwhile
  auto* tweens = game.world().GetSystem<Engine::TweenSystem>();
  // Kill returns how many tweens it ended on the object, which makes it a count of the sways still
  // running.
  EXPECT_EQ(tweens->Kill(game.levelContainer()), 1u);
}

// A restart plays the level as it was read when it began, without reading its file again on
// the frame of the click; a restart of another level (endless mode's first one) reads that.
TEST(LoadMapPlay, RestartTakesTheLevelInPlayAndReadsOnlyAnother) {
  Game game({{1, File(Level({Wave(3), Wave(2)}))}, {2, File(Level({Wave(1)}))}});
  game.Enter(1, true);
  game.world().RunForGameTime(2.5f);
  const auto file = game.dataDir / "Maps" / "Map1.json";
  // The file now has one wave. A restart that read it again would give countWave 1 and not the 2
  // the level began with.
  std::ofstream(file) << File(Level({Wave(1)}));
  game.loader().Restart();
  LevelRun& run = LevelRun::Of(game.world());
  EXPECT_EQ(run.countWave, 2) << "the level as it began";
  game.world().RunForGameTime(2.5f);
  EXPECT_EQ(Game::Active(game.levelContainer()).size(), 3u);

  // Three waves, a count used nowhere else in this test, so the final check can tell a fresh read
  // from both earlier versions of level 1.
  std::ofstream(file) << File(Level({Wave(2), Wave(2), Wave(2)}));
  // Puts the run one past its last wave, as a finished level leaves it, so that NextMap can be
  // called without playing level 1 through.
  run.currentWave = run.countWave + 1;
  game.loader().NextMap();
  ASSERT_EQ(run.idMap, 2);
  // Level 2 is loaded now, but an endless run restarts at level 1. The level in memory is the
  // wrong one, so this restart has to read the file.
  game.loader().Restart();
  EXPECT_EQ(run.idMap, 1);
  EXPECT_EQ(run.countWave, 3) << "level 1 read from its file, not level 2 taken";
}

TEST(LoadMapPlay, TheContainerSwaysFromSideToSide) {
  Game game({{1, File(Level({Wave(1)}))}});
  game.Enter(1);
  // Starts the level again so that the sway is timed from this moment and not from somewhere
  // inside Enter.
  game.loader().Init();
  // The first swing reaches x -0.5 after one kSwayTime, and the next one crosses to +0.5 in the
  // same time.
  game.world().RunForGameTime(LoadMap::kSwayTime);
  EXPECT_NEAR(game.levelContainer().transform.Position().x, -0.5f, 0.03f);
  game.world().RunForGameTime(LoadMap::kSwayTime);
  EXPECT_NEAR(game.levelContainer().transform.Position().x, 0.5f, 0.03f);
}

TEST(LoadMapPlay, PreLevelBonusesAreHandedOutOnceAndCleared) {
  Game game({{1, File(Level({Wave(1)}))}}, {{"Bullet2", 2}, {"Rocket", 3}, {"Upgrade", 1}});
  std::vector<std::pair<Engine::Vector3, TypeBullet>> drops;
  // Replaces the pickup spawner with a recorder, set before Enter because the bonuses are handed
  // out as the level starts.
  game.loader().dropBonus = [&](Engine::Vector3 at, TypeBullet weapon) { drops.emplace_back(at, weapon); };
  game.Enter(1);
  // Rockets are added straight to the count and make no pickup, so only two Bullet2 and one
  // Upgrade reach the recorder: three drops.
  EXPECT_EQ(game.manager().rocket, game.game->config.dataGame.Rocket + 3);
  ASSERT_EQ(drops.size(), 3u);
  EXPECT_EQ(drops[0].second, TypeBullet::Bullet2);
  EXPECT_EQ(drops[1].second, TypeBullet::Bullet2);
  // The stored key Upgrade is handed out as the weapon Power.
  EXPECT_EQ(drops[2].second, TypeBullet::Power);
  // Each from its own point just above the top edge.
  for (const auto& [at, weapon] : drops) {
    EXPECT_GE(at.x, -3.2f);
    EXPECT_LE(at.x, 3.2f);
    EXPECT_GE(at.y, 6.8f);
    EXPECT_LE(at.y, 7.5f);
  }
  // Two copies of the same weapon get different places, so they don't lie on top of each other.
  EXPECT_NE(drops[0].first.x, drops[1].first.x);
  Engine::SettingsStore& store = Engine::Services::Of(game.world()).Store();
  // The default of -1 tells a key written as 0 from one that is absent. Bullet1 is expected to be
  // 0 although no count is given for it here.
  for (const char* key : {"Bullet2", "Rocket", "Upgrade", "Bullet1"})
    EXPECT_EQ(store.GetInt(key, -1), 0) << key;
  EXPECT_EQ(store.GetInt("map"), 1);
}

// Counts the shop could never have sold (a damaged or edited store) are cut to what it sells,
// with a word in the log; the keys are spent before the first pickup appears, so a start
// killed halfway does not hand them out again.
TEST(LoadMapPlay, StoredBonusCountsBeyondTheShopAreCutToWhatItSells) {
  // One count far too large, one at the top of the int range and one negative. The rocket count
  // has to be cut before it is added, since the plain sum could overflow.
  Game game({{1, File(Level({Wave(1)}))}}, {{"Bullet1", 100000}, {"Rocket", 2147483647}, {"Bullet3", -5}});
  Engine::SettingsStore& store = Engine::Services::Of(game.world()).Store();
  int drops = 0;
  bool spentFirst = true;
  game.loader().dropBonus = [&](Engine::Vector3, TypeBullet weapon) {
    EXPECT_EQ(weapon, TypeBullet::Bullet1);
    // Read inside the callback, so it sees the store as it is at the moment of each drop. A single
    // drop before the key is zeroed makes the flag false for good.
    spentFirst = spentFirst && store.GetInt("Bullet1", -1) == 0;
    ++drops;
  };
  std::vector<std::string> warnings;
  Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view line) {
    if (level == Engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  game.Enter(1);
  Engine::Log::SetSink({});
  // 100000 is cut to the shop's limit, and the negative Bullet3 yields no drop at all: the
  // callback would reject any weapon but Bullet1.
  EXPECT_EQ(drops, Qelto::kMaxBonusCount);
  EXPECT_TRUE(spentFirst);
  EXPECT_EQ(game.manager().rocket, game.game->config.dataGame.Rocket + Qelto::kMaxBonusCount);
  for (const char* key : {"Bullet1", "Rocket", "Bullet3"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store.GetInt(key, -1), 0);
    bool said = false;
    // The key is searched for with its quotation marks, so it matches as a whole name. The
    // negative count has to be reported too, not just set to zero.
    for (const std::string& line : warnings)
      said |= line.find(std::string("\"") + key + "\"") != std::string::npos;
    EXPECT_TRUE(said);
  }
}

TEST(LoadMapPlay, WithoutPickupsABoughtWeaponIsHandedOverAtOnce) {
  Game game({{1, File(Level({Wave(1)}))}}, {{"Bullet2", 2}});
  // An empty callback has to be noticed before use, since calling an empty std::function throws.
  game.loader().dropBonus = nullptr;  // a scene without pickups
  game.Enter(1);
  EXPECT_EQ(game.manager().typeBullet, TypeBullet::Bullet2);
  // Both stored copies count: the weapon changes to Bullet2 and the bullet level ends at 2.
  EXPECT_EQ(game.manager().bullet, 2);
}

TEST(LoadMapPlay, PathWavesUseTheAlternativePathForCellsNotMarkedMinusOne) {
  Qelto::InfoMap wave = Wave(2, "SwoopLeft");
  // The second name has spaces around it on purpose; the path library is later asked for
  // SwoopRight without them.
  wave.namePath = {"SwoopLeft", " SwoopRight "};
  // Arrow -1 keeps the first path and 1 takes the second, so the two enemies of this wave fly
  // different paths.
  wave.Grid[0].listEnemy[0].Arrow = -1;
  wave.Grid[0].listEnemy[1].Arrow = 1;
  EXPECT_EQ(wave.PathNameOf(wave.Grid[0].listEnemy[0]), "SwoopLeft");
  Game game({{1, File(Level({wave}))}});
  game.Enter(1);
  game.world().RunForGameTime(2.0f);
  ASSERT_TRUE(game.RunUntil([&] { return Game::Active(game.levelContainer()).size() == 2; }, 0.5f));
  std::vector<Engine::GameObject*> enemies = Game::Active(game.levelContainer());
  // Invisible until their path starts, off the screen.
  EXPECT_EQ(enemies[0]->transform.localScale.x, 0.0f);
  game.world().RunForGameTime(0.5f);
  auto* paths = game.world().GetSystem<Engine::PathLibrary>();
  ASSERT_TRUE(paths->Has("SwoopRight"));
  // Half a second later both delays are over: both enemies follow their paths at full scale, and
  // the level's isDone flag is set because the path wave has started.
  EXPECT_TRUE(enemies[0]->GetComponent<Engine::PathFollower>()->IsFollowing());
  EXPECT_TRUE(enemies[1]->GetComponent<Engine::PathFollower>()->IsFollowing());
  EXPECT_EQ(enemies[1]->transform.localScale.x, 1.0f);
  EXPECT_TRUE(LevelRun::Of(game.world()).isDone);
}

TEST(LoadMapPlay, ALateCellOfAFinishedWaveStillArrivesDuringTheNextOne) {
  Qelto::InfoMap first = Wave(2);
  // The second cell comes 6 s late, long after the first enemy has died and the wave has been
  // counted as over.
  first.Grid[0].listEnemy[1].Delay = 6.0f;
  first.Distance = 0.8f;
  Qelto::InfoMap second = Wave(1);
  // A different distance and width from wave 1, so the slot shows which wave's grid was used to
  // place the late enemy.
  second.Distance = 1.0f;
  second.Width = 5;
  Game game({{1, File(Level({first, second}))}});
  game.Enter(1);
  // At 2.3 s just the first cell has arrived, and killing it is enough to end the wave.
  game.world().RunForGameTime(2.3f);
  game.KillAll();
  ASSERT_TRUE(game.RunUntil([&] { return LevelRun::Of(game.world()).currentWave == 2; }, 1.0f));
  // The late cell is due about 8 s after the start. This runs to beyond 9 s, which leaves time for
  // its entry flight.
  game.world().RunForGameTime(7.0f);
  // The late cell takes the grid in force when it is placed: width 5, distance 1.0.
  bool found = false;
  for (Engine::GameObject* enemy : Game::Active(game.levelContainer()))
    found |=
        Engine::Vector3::Distance(enemy->transform.localPosition, Qelto::GridSlot(1, 0, 5, 1.0f)) < 1e-3f;
  EXPECT_TRUE(found);
}

// --- Parts of the loader on their own ---

struct Bare : ::testing::Test {
  // Builds just a world, a container and a loader, so the loader's helpers can be called with
  // known grid values and no wave running.
  Bare() {
    Engine::Log::SetQuiet(true);
    world.RegisterTemplate("Bird", [](Engine::World& w, Engine::GameObject* parent) {
      Engine::GameObject* o = w.CreateObject("Bird", parent);
      // The body starts switched off, so a body found on after reuse was switched on by the pool.
      w.CreateObject("Body", o)->SetActive(false);
      return o;
    });
    container = world.CreateObject("LevelContainer");
    loader = container->AddComponent<LoadMap>();
    LevelRun::Of(world).width = 7;
    LevelRun::Of(world).distance = 0.8f;
  }
  // runtime has to be declared before world: members are initialised in order of declaration, and
  // the reference is bound from it.
  Engine::Runtime runtime;
  Engine::World& world = runtime.GetWorld();
  Engine::GameObject* container = nullptr;
  LoadMap* loader = nullptr;
};

TEST_F(Bare, ThePoolScanStopsAtTheFirstSwitchedOnChild) {
  Engine::GameObject* on = world.Instantiate("Bird", container);
  Engine::GameObject* off = world.Instantiate("Bird", container);
  off->SetActive(false);
  // The active bird is first in the list, so the scan ends there and never reaches the hidden one
  // behind it. A new copy is made, which is why code that hides an enemy moves it to the front.
  Engine::GameObject* taken = LoadMap::TakeFromPool(*container, "Bird");
  EXPECT_NE(taken, on);
  EXPECT_NE(taken, off);
  EXPECT_EQ(container->ChildCount(), 3u);

  // A copy in front of every switched-on one is reused: last in the list, its body switched on.
  off->SetAsFirstSibling();
  taken->SetActive(false);
  // The order is now hidden, active, hidden. The front copy is taken and moved to the end, index 2
  // of three, so active ones gather behind those that can be reused.
  EXPECT_EQ(LoadMap::TakeFromPool(*container, "Bird"), off);
  EXPECT_TRUE(off->ActiveSelf());
  EXPECT_TRUE(off->Child(0)->ActiveSelf());
  EXPECT_EQ(off->SiblingIndex(), 2);
  // Another template's copy is passed over.
  testsupport::LogCapture log;
  // An unknown name gives null and a log entry, so callers have to be ready for a null result.
  EXPECT_EQ(LoadMap::TakeFromPool(*container, "Nope"), nullptr);
  EXPECT_TRUE(log.Said("unknown template 'Nope'"));
}

TEST_F(Bare, EntryCurves) {
  Qelto::InfoEnemy cell;
  cell.dx = 4;
  cell.dy = 1;
  struct Case {
    int typeSort;
    int dx;
    int arrow;
    std::vector<Engine::Vector3> points;
  };
  const Engine::Vector2 start{-5.0f, 6.0f};
  const Engine::Vector3 t4 = LoadMap::GridToVector(LevelRun::Of(world), 4, 1);  // (0.4, -0.8)
  const Engine::Vector3 t3 = LoadMap::GridToVector(LevelRun::Of(world), 3, 1);  // (-0.4, -0.8)
  // Arrow -1 mirrors curve 0: it starts at x 5 and crosses to -3, where Arrow 1 starts at -5 and
  // crosses to 3. Curves 5 and 9 are straight lines at the slot's own height, from the right and
  // from the left, and ignore the start point.
  const std::vector<Case> cases = {
      {0, 4, -1, {{5.0f, 6.0f}, {-3.0f, 6.0f}, {-3.0f, -0.8f}, t4}},
      {0, 4, 1, {{-5.0f, 6.0f}, {3.0f, 6.0f}, {3.0f, -0.8f}, t4}},
      {5, 4, 1, {{4.4f, -0.8f}, t4}},
      {9, 3, 1, {{-5.2f, -0.8f}, t3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "TypeSort " << c.typeSort << " dx " << c.dx << " Arrow " << c.arrow);
    cell.dx = c.dx;
    cell.Arrow = c.arrow;
    // A span doesn't own its points, so the entry is kept in a named variable for as long as the
    // curve is read.
    const EntryPath entry = loader->EntryCurve(cell, c.typeSort, start);
    const std::span<const Engine::Vector3> curve = entry.Points();
    ASSERT_EQ(curve.size(), c.points.size());
    for (size_t i = 0; i < curve.size(); ++i)
      EXPECT_LT(Engine::Vector3::Distance(curve[i], c.points[i]), 1e-4f) << i;
  }
  // Curves 1 and 2 start at the (mirrored) start point and end in the slot, in seven points.
  cell.dx = 4;
  cell.Arrow = -1;
  const EntryPath entryOne = loader->EntryCurve(cell, 1, start);
  const std::span<const Engine::Vector3> one = entryOne.Points();
  ASSERT_EQ(one.size(), 7u);
  EXPECT_EQ(one.front(), (Engine::Vector3{5.0f, 6.0f, 0}));
  EXPECT_EQ(one.back(), t4);
  const EntryPath entryTwo = loader->EntryCurve(cell, 2, start);  // column 4 >= 7 div 2: mirrored
  const std::span<const Engine::Vector3> two = entryTwo.Points();
  ASSERT_EQ(two.size(), 7u);
  EXPECT_EQ(two.front(), (Engine::Vector3{5.0f, 6.0f, 0}));
  // d is a tenth of the way from start to slot: (0.4 - 5, -0.8 - 6) / 10 = (-0.46, -0.68). The
  // fifth point is therefore (5 - 4.6, 6 - 4.08) = (0.4, 1.92), straight above the slot, and the
  // enemy comes down into it from there.
  const Engine::Vector3 d = (t4 - two.front()) / 10.0f;
  EXPECT_LT(Engine::Vector3::Distance(two[4], two.front() + Engine::Vector3{10 * d.x, 6 * d.y, 0}), 1e-4f);
  EXPECT_EQ(two.back(), t4);
}

TEST_F(Bare, BonusCarriers) {
  struct Case {
    std::vector<int> bonus;
    int total;
    size_t carriersAtMost;
    size_t carriersAtLeast;
  };
  // A bonus of {0, 0} gives no carriers, nor does {3, 3, 1} when the wave has a single enemy. With
  // {2, 2, 6} and ten enemies there are one or two.
  for (const Case& c : {Case{{0, 0}, 10, 0, 0}, Case{{3, 3, 1}, 1, 0, 0}, Case{{2, 2, 6}, 10, 2, 1}}) {
    // The carriers are chosen at random, so each case is repeated to try many different draws
    // against the same bounds.
    for (int round = 0; round < 20; ++round) {
      LevelRun::Of(world).infoMap.Bonus = c.bonus;
      loader->InitBonus(c.total);
      size_t carriers = 0;
      // Enemies are counted from 1, so the last valid counter is the total itself.
      for (int counter = 1; counter <= c.total; ++counter) {
        TypeBullet weapon = TypeBullet::None;
        if (!loader->IsCarrier(counter, weapon)) continue;
        ++carriers;
        EXPECT_EQ(weapon, TypeBullet::Bullet4);
      }
      EXPECT_LE(carriers, c.carriersAtMost);
      EXPECT_GE(carriers, c.carriersAtLeast);
      TypeBullet unused;
      // For a case whose first bonus value is 0, even the last enemy must not be a carrier. For
      // the other cases the second half is false and the check passes either way.
      EXPECT_FALSE(loader->IsCarrier(c.total, unused) && c.bonus[0] == 0);
    }
  }
}

}  // namespace
