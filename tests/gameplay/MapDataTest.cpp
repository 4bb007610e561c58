/*
 * Pins the grid geometry of waves, how a wave's kind is chosen, which path name a cell gets and
 * the resource path of a level. The free grid functions are checked first, then the InfoMap
 * methods that use the wave's own width and distance.
 */
#include <gtest/gtest.h>

#include "gameplay/MapData.h"

namespace Qelto {
namespace {

void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// x is (column - width / 2) * distance with a real half: column 0 of 7 gives -3.5 * 0.8 = -2.8.
// Rows grow downwards, so row 2 is at -1.6.
TEST(MapDataTest, EnemySlotsCentreTheGridWithARealHalfWidth) {
  ExpectNear(GridSlot(0, 0, 7, 0.8f), {-2.8f, 0.0f, 0.0f});
  ExpectNear(GridSlot(6, 2, 7, 0.8f), {2.0f, -1.6f, 0.0f});
  ExpectNear(GridSlot(3, 1, 8, 0.75f), {-0.75f, -0.75f, 0.0f});
}

// Here 7 / 2 is cut to 3 and the column isn't multiplied by the distance: 0 - 3 = -3. Rows go
// upwards, 2 * 0.8 = 1.6.
TEST(MapDataTest, MeteorStartsUseWholeHalfWidthAndUnscaledColumns) {
  ExpectNear(GridMeteorStart(0, 2, 7, 0.8f), {-3.0f, 1.6f, 0.0f});
  ExpectNear(GridMeteorStart(6, 0, 7, 0.8f), {3.0f, 0.0f, 0.0f});
  ExpectNear(GridMeteorStart(2, 1, 8, 1.0f), {-2.0f, 1.0f, 0.0f});
}

TEST(MapDataTest, WaveGeometryUsesItsOwnWidthAndDistance) {
  InfoMap wave{.Width = 7, .Distance = 0.8f};
  ExpectNear(wave.SlotOf({.dx = 6, .dy = 2}), {2.0f, -1.6f, 0.0f});
  wave.idThienThach = 1;
  ExpectNear(wave.MeteorStartOf({.dx = 0, .dy = 2}), {-3.0f, 1.6f, 0.0f});
  // Direction 2 shifts the start by 12, -3 + 12 = 9; direction 3 shifts it by -12 to -15, and 1 by
  // nothing.
  wave.idThienThach = 2;
  ExpectNear(wave.MeteorStartOf({.dx = 0, .dy = 2}), {9.0f, 1.6f, 0.0f});
  wave.idThienThach = 3;
  ExpectNear(wave.MeteorStartOf({.dx = 0, .dy = 2}), {-15.0f, 1.6f, 0.0f});
  EXPECT_EQ(MeteorOffsetX(0), -12.0f);
}

TEST(MapDataTest, WaveKindsAreDecidedBossFirstThenMeteorsThenPathNames) {
  MapData map;
  map.lsInfo.resize(4);
  map.lsInfo[0].namePath = {"", "Orbit"};  // formation even with a second name
  map.lsInfo[1].namePath = {"Orbit", ""};  // path wave
  map.lsInfo[2].idThienThach = 2;          // meteors ignore the path names
  map.lsInfo[2].namePath = {"Orbit", ""};
  map.lsInfo[3].idThienThach = 1;  // the last wave of a boss level is the boss
  map.haveBoss = true;
  EXPECT_EQ(map.KindOfWave(0), WaveKind::Formation);
  EXPECT_EQ(map.KindOfWave(1), WaveKind::Path);
  EXPECT_EQ(map.KindOfWave(2), WaveKind::Meteor);
  EXPECT_EQ(map.KindOfWave(3), WaveKind::Boss);
  // Same wave without a boss: being last no longer counts, so its meteor direction decides.
  map.haveBoss = false;
  EXPECT_EQ(map.KindOfWave(3), WaveKind::Meteor);
}

TEST(MapDataTest, AlternativePathGoesToCellsWhoseArrowIsNotMinusOne) {
  // Spaces and tabs around a name are trimmed; when the second name is empty, cells with an arrow
  // fall back to the first.
  InfoMap wave{.namePath = {" SwoopLeft ", "SwoopRight\t"}};
  EXPECT_EQ(wave.PathNameOf({.Arrow = -1}), "SwoopLeft");
  EXPECT_EQ(wave.PathNameOf({.Arrow = 1}), "SwoopRight");
  wave.namePath = {"SwoopLeft", ""};
  EXPECT_EQ(wave.PathNameOf({.Arrow = 1}), "SwoopLeft");
}

TEST(MapDataTest, ResourcePathHasNoLeadingZeros) {
  EXPECT_EQ(MapResourcePath(12), "Maps/Map12");
  EXPECT_EQ(MapResourcePath(3), "Maps/Map3");
}

}  // namespace
}  // namespace Qelto
