/*
 * Checks the 20 level files that ship with the game: that they load without faults, keep the
 * writer's layout, stay readable on screen, use the kinds of waves and bosses, and get harder.
 * ShippedLevels reads and parses them once, and the tests share that result. The later tests
 * derive figures from the parsed maps, such as PaceOf for the difficulty, and compare them between
 * levels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "enemies/MapParser.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Vector.h"
#include "platform/paths/PathLibrary.h"
#include "scene/PlayerScene.h"

namespace Qelto {
namespace {

constexpr int kLevelCount = 20;

// Both lists are filled together, so the same index gives a level and its text. A level that fails
// to load is in neither, and the levels after it then move down by one.
struct Shipped {
  std::vector<MapData> levels;
  std::vector<std::string> texts;
};

// The shipped levels, read once through the resource loader with the shipped paths.
const Shipped& ShippedLevels() {
  // Built on the first call and kept for the rest of the run. Load failures are therefore reported
  // in whichever test calls first, and the later ones see only a shorter list.
  static const Shipped shipped = [] {
    Shipped result;
    // Lets the environment choose the data directory. It must be set before the loads below.
    if (const char* dir = std::getenv("NF_DATA_DIR")) Engine::Resources::SetDataDir(dir);
    Engine::PathLibrary paths;
    EXPECT_TRUE(paths.Load("paths"));
    const PathExists exists = [&paths](const std::string& name) { return paths.Has(name); };
    for (int n = 1; n <= kLevelCount; ++n) {
      Engine::Loaded<std::string> text = Engine::Resources::LoadText(MapResourcePath(n));
      EXPECT_TRUE(text) << text.error;
      if (!text) continue;
      MapParseResult parsed = MapParser::Parse(*text, text.file, exists);
      for (const MapFault& fault : parsed.faults) ADD_FAILURE() << fault.Message();
      if (!parsed.map) continue;
      result.levels.push_back(*parsed.map);
      result.texts.push_back(*text);
    }
    return result;
  }();
  return shipped;
}

TEST(ShippedLevelsTest, TwentyLevelsLoadAndFollowEveryRule) {
  // Clears errors counted by earlier tests, so the final check covers only what is logged from
  // here on.
  Engine::Log::ResetCounts();
  ASSERT_EQ(ShippedLevels().levels.size(), static_cast<size_t>(kLevelCount));
  EXPECT_FALSE(Engine::Resources::Exists(MapResourcePath(kLevelCount + 1)));
  EXPECT_TRUE(MapParser::Load(1).has_value());
  EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

// What a player reads must stay readable: a marker never under the ROCKET button that shows
// whenever the finger lifts, and no bird of a formation swaying out of the field.
TEST(ShippedLevelsTest, MarkersClearOfTheRocketButtonAndFormationsInsideTheField) {
  constexpr float kMarkerClearance = 1.0f;  // the button's radius and a marker's, with room
  // The three widths together limit a slot's x: 3.6 - 0.5 - 0.42 leaves at most 2.68 to either
  // side.
  constexpr float kSway = 0.5f;             // the container's either way
  constexpr float kBirdHalfWidth = 0.42f;   // the widest bird's sprite
  constexpr float kFieldHalfWidth = 3.6f;
  const Engine::Vector2 button(PlayerScene::kRocketAnchor);
  const Shipped& shipped = ShippedLevels();
  for (size_t n = 0; n < shipped.levels.size(); ++n) {
    const MapData& level = shipped.levels[n];
    for (int w = 0; w < level.WaveCount(); ++w) {
      SCOPED_TRACE("level " + std::to_string(n + 1) + ", wave " + std::to_string(w + 1));
      const InfoMap& wave = level.lsInfo[static_cast<size_t>(w)];
      for (const auto* markers : {&wave.posSafe, &wave.posUnSafe})
        for (const Engine::Vector3& at : *markers)
          EXPECT_GE(Engine::Vector2::Distance(Engine::Vector2(at), button), kMarkerClearance);
      // Comes after the marker check, so the markers of meteor and boss waves are still tested.
      if (wave.IsMeteorWave() || level.IsBossWave(w)) continue;  // path flocks end in their slots too
      for (const GroupEnemy& row : wave.Grid)
        for (const InfoEnemy& cell : row.listEnemy)
          EXPECT_LE(std::fabs(wave.SlotOf(cell).x) + kSway + kBirdHalfWidth, kFieldHalfWidth)
              << "column " << cell.dx;
    }
  }
}

// The comparison is character for character, so a file edited by hand must also match the writer's
// spacing and field order.
TEST(ShippedLevelsTest, FilesAreInTheWritersLayout) {
  const Shipped& shipped = ShippedLevels();
  for (size_t i = 0; i < shipped.levels.size(); ++i) {
    EXPECT_EQ(MapParser::Write(shipped.levels[i]), shipped.texts[i]) << "Map" << i + 1 << ".json";
  }
}

TEST(ShippedLevelsTest, EachLevelHasFourToNineWaves) {
  const auto& levels = ShippedLevels().levels;
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].WaveCount(), 4) << "level " << i + 1;
    EXPECT_LE(levels[i].WaveCount(), 9) << "level " << i + 1;
  }
}

TEST(ShippedLevelsTest, SevenBossLevelsOnePerBossAndTheEggBossFirst) {
  const auto& levels = ShippedLevels().levels;
  std::set<TypeBoss> bosses;
  // Counts levels from 1, and 0 means that no boss level has been found yet.
  int first = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (!levels[i].haveBoss) continue;
    // The insert reports false for a boss already in the set. With no repeats and a set as large
    // as the number of bosses, each boss has exactly one level.
    EXPECT_TRUE(bosses.insert(levels[i].typeBoss).second) << "level " << i + 1 << " repeats a boss";
    if (first == 0) first = static_cast<int>(i) + 1;
  }
  EXPECT_EQ(bosses.size(), static_cast<size_t>(kTypeBossCount));
  ASSERT_GT(first, 0);
  EXPECT_EQ(levels[static_cast<size_t>(first - 1)].typeBoss, TypeBoss::Boss1);
  EXPECT_TRUE(levels.back().haveBoss);
}

TEST(ShippedLevelsTest, EveryKindOfWaveAppears) {
  std::set<int> curves, meteorDirections;
  std::set<std::vector<bool>> pathFlavours;  // loop, alternative, turn to face
  bool barrier = false, missile = false, coins = false, safe = false, danger = false, carriers = false;
  for (const MapData& map : ShippedLevels().levels) {
    for (int w = 0; w < map.WaveCount(); ++w) {
      const InfoMap& info = map.lsInfo[static_cast<size_t>(w)];
      // Markers are noted before boss waves are skipped, so those in a boss wave count as well.
      safe = safe || !info.posSafe.empty();
      danger = danger || !info.posUnSafe.empty();
      const WaveKind kind = map.KindOfWave(w);
      if (kind == WaveKind::Boss) continue;
      // Bonus[1] is the most carrier draws, so a value above 0 means the wave can have carriers.
      carriers = carriers || info.Bonus[1] > 0;
      if (kind == WaveKind::Formation) curves.insert(info.TypeSort);
      // Any direction other than 1 and 2 is counted as 0, since those meteors all come from the
      // left.
      if (kind == WaveKind::Meteor)
        meteorDirections.insert(info.idThienThach == 1 || info.idThienThach == 2 ? info.idThienThach : 0);
      if (kind == WaveKind::Path) pathFlavours.insert({info.Loop, !info.namePath[1].empty(), info.rotation});
      for (const GroupEnemy& row : info.Grid) {
        for (const InfoEnemy& cell : row.listEnemy) {
          barrier = barrier || cell.Type == kBarrierKind;
          missile = missile || cell.Type == kMissileKind;
          coins = coins || IsCoinKind(cell.Type);
        }
      }
    }
  }
  EXPECT_EQ(curves, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(meteorDirections, (std::set<int>{0, 1, 2}));
  // For looping and for non-looping paths, both settings of the other two flags must occur, but
  // not every combination. Alternative with turning plus single with straight is enough.
  for (bool loop : {false, true}) {
    bool alternative = false, single = false, turning = false, straight = false;
    for (const auto& flavour : pathFlavours) {
      if (flavour[0] != loop) continue;
      (flavour[1] ? alternative : single) = true;
      (flavour[2] ? turning : straight) = true;
    }
    EXPECT_TRUE(alternative && single && turning && straight) << "loop " << loop;
  }
  EXPECT_TRUE(barrier);
  EXPECT_TRUE(missile);
  EXPECT_TRUE(coins);
  EXPECT_TRUE(safe);
  EXPECT_TRUE(danger);
  EXPECT_TRUE(carriers);
}

struct Pace {
  double cellsPerWave = 0;
  int health = 0;           // starting health of the weakest ordinary bird
  double entrySeconds = 0;  // mean formation entry flight, 2 x Time x Speed
  double delayStep = 0;     // mean gap between the cells of a formation
  int meteors = 0;
};

// Boss waves are left out, and meteor waves add only to the cell and meteor counts. The level
// needs a formation wave with at least two cells, or the last divisions are 0 by 0 and give NaN,
// which fails the comparisons.
Pace PaceOf(const MapData& map) {
  Pace pace;
  int waves = 0, entries = 0, gaps = 0;
  for (int w = 0; w < map.WaveCount(); ++w) {
    const InfoMap& info = map.lsInfo[static_cast<size_t>(w)];
    const WaveKind kind = map.KindOfWave(w);
    if (kind == WaveKind::Boss) continue;
    ++waves;
    pace.cellsPerWave += info.CellCount();
    // A negative value means no cell came before. It is reset for each wave but not for each row,
    // so delays of 0, 0.5 and 1.5 give two gaps with a mean of 0.75.
    float previous = -1.0f;
    for (const GroupEnemy& row : info.Grid) {
      for (const InfoEnemy& cell : row.listEnemy) {
        if (kind == WaveKind::Meteor) {
          ++pace.meteors;
          continue;
        }
        const bool ordinary =
            !IsCoinKind(cell.Type) && cell.Type != kBarrierKind && cell.Type != kMissileKind;
        // Keeps the lowest health seen, with 0 meaning none yet. Coins, barriers and missiles
        // would distort it and are not counted.
        if (ordinary && (pace.health == 0 || cell.Health < pace.health)) pace.health = cell.Health;
        if (kind != WaveKind::Formation) continue;
        pace.entrySeconds += 2.0 * info.Time * cell.Speed;
        ++entries;
        if (previous >= 0.0f) {
          pace.delayStep += cell.Delay - previous;
          ++gaps;
        }
        previous = cell.Delay;
      }
    }
  }
  pace.cellsPerWave /= waves;
  pace.entrySeconds /= entries;
  pace.delayStep /= gaps;
  return pace;
}

// From one level to the next, health may not fall, and entry time and delay step may not grow. The
// 1e-6 allows for rounding in the means. Cells per wave and meteors are compared only between the
// first and last level, so they may dip in between.
TEST(ShippedLevelsTest, LevelsGetHarderAsTheyGo) {
  const auto& levels = ShippedLevels().levels;
  ASSERT_EQ(levels.size(), static_cast<size_t>(kLevelCount));
  for (size_t i = 1; i < levels.size(); ++i) {
    const Pace before = PaceOf(levels[i - 1]);
    const Pace after = PaceOf(levels[i]);
    const std::string where = "level " + std::to_string(i + 1);
    EXPECT_GE(after.health, before.health) << where;
    EXPECT_LE(after.entrySeconds, before.entrySeconds + 1e-6) << where;
    EXPECT_LE(after.delayStep, before.delayStep + 1e-6) << where;
  }
  const Pace first = PaceOf(levels.front());
  const Pace last = PaceOf(levels.back());
  EXPECT_GT(last.cellsPerWave, 2.0 * first.cellsPerWave);
  EXPECT_GT(last.meteors, 3 * first.meteors);
}

}  // namespace
}  // namespace Qelto
