/*
 * Checks the loading of named paths from JSON and the geometry of a single path. The library tests
 * gather logged errors through a sink and compare them with the text a designer would read, so a
 * change of wording shows up here. A bad entry is reported and left out, while the good ones
 * around it stay usable, although the load as a whole returns false. The path tests need no
 * library and work on points directly.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/paths/PathLibrary.h"

namespace Engine {
namespace {

using nlohmann::json;

class PathLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error) errors_.emplace_back(message);
    });
  }
  // The sink captures this fixture, so it must not stay in place after the test.
  void TearDown() override { Log::SetSink({}); }

  PathLibrary library_;
  std::vector<std::string> errors_;
};

TEST_F(PathLibraryTest, GameDataLoadsCleanly) {
  ASSERT_TRUE(library_.Load()) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_GE(library_.Names().size(), 2u);
  for (const std::string& name : library_.Names()) {
    SCOPED_TRACE(name);
    EXPECT_GT(library_.Get(name)->Length(), 1.0f);
  }
}

TEST_F(PathLibraryTest, ProblemsNameTheFileAndThePath) {
  // Nine entries, of which only the first is kept. The other eight break one rule each, so eight
  // messages are expected, in the order of the document.
  json document = json::parse(R"({"paths": [
    {"name": "Good", "points": [[0, 0], [0, 3]]},
    {"name": "Lonely", "points": [[1, 1]]},
    {"name": "Flat", "points": [[1, 1], [1, 1]]},
    {"name": "Pixels", "points": [[0, 0], [320, 480]]},
    {"name": "Odd", "points": [[0, 0], [1]]},
    {"name": "Words", "points": [[0, 0], [1, "two"]]},
    {"name": "Bent", "curved": "yes", "points": [[0, 0], [1, 1]]},
    {"name": "Good", "points": [[5, 5], [6, 6]]},
    {"points": [[0, 0], [1, 1]]}
  ]})");
  EXPECT_FALSE(library_.LoadFrom(document, "paths.json"));
  // Entries are named by their name where they have one; the last has none and is given by its
  // index, 8.
  const char* expected[] = {
      R"(paths.json: paths["Lonely"].points: needs two different points)",
      R"(paths.json: paths["Flat"].points: needs two different points)",
      R"(paths.json: paths["Pixels"].points[1]: lies far outside the play field)",
      R"(paths.json: paths["Odd"].points[1]: expected 2 elements, found 1)",
      R"(paths.json: paths["Words"].points[1][1]: expected a number, found "two")",
      R"(paths.json: paths["Bent"].curved: expected true or false)",
      R"(paths.json: paths["Good"]: a second path of this name)",
      R"(paths.json: paths[8].name: missing)",
  };
  std::string all;
  for (const std::string& e : errors_) all += e + "\n";
  ASSERT_EQ(errors_.size(), std::size(expected)) << all;
  // Searching backwards from position 0 can only match at the start, so this is a prefix test and
  // a message may go on after the expected text.
  for (size_t i = 0; i < errors_.size(); ++i) EXPECT_EQ(errors_[i].rfind(expected[i], 0), 0u) << errors_[i];
  EXPECT_EQ(library_.Names(), std::vector<std::string>{"Good"});
  // The first path of the name wins: the second would start at (5, 5).
  EXPECT_EQ(library_.StartPoint("Good"), Vector2(0, 0));
}

TEST_F(PathLibraryTest, MissingFileOrListIsAnError) {
  EXPECT_FALSE(library_.Load("no-such-paths"));
  // The key is "path" and not "paths", so the list counts as missing.
  EXPECT_FALSE(library_.LoadFrom(json::parse(R"({"path": []})"), "paths.json"));
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_NE(errors_[0].find("no-such-paths.json"), std::string::npos);
  EXPECT_EQ(errors_[1], "paths.json: paths: missing");
}

TEST_F(PathLibraryTest, UnknownNameIsAnErrorNotACrash) {
  // Asking with Has logs nothing. The two errors below come from Get and StartPoint, which fall
  // back to null and to the origin.
  EXPECT_FALSE(library_.Has("Nowhere"));
  EXPECT_EQ(library_.Get("Nowhere"), nullptr);
  EXPECT_EQ(library_.StartPoint("Nowhere"), Vector2(0, 0));
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_NE(errors_[0].find("\"Nowhere\""), std::string::npos);
}

TEST(WaypointPath, CurvePassesThroughItsPointsWithoutOvershooting) {
  // The middle points are 0.1 apart between legs of about 2.2 and 2.8. Such uneven spacing easily
  // makes a curve swing past its points.
  const std::vector<Vector2> points = {{0, 0}, {1, 2}, {1.1f, 2}, {3, 0}};
  WaypointPath curve(points, true);
  WaypointPath straight(points);
  for (Vector2 p : points)
    EXPECT_NE(std::find(curve.Points().begin(), curve.Points().end(), p), curve.Points().end());
  EXPECT_GT(curve.Points().size(), points.size() * 4);
  EXPECT_GE(curve.Length(), straight.Length() * 0.99f);
  for (Vector2 p : curve.Points()) {
    // The given points reach up to y = 2 and left to x = 0, so the curve may bulge by 0.3 and 0.2
    // at most.
    EXPECT_LE(p.y, 2.3f);
    EXPECT_GE(p.x, -0.2f);
  }
}

TEST(WaypointPath, WalksByDistance) {
  // The repeated point makes a leg of length zero. It adds nothing to the length, 2 + 0 + 3 = 5,
  // and must not spoil the direction.
  WaypointPath path({{0, 0}, {2, 0}, {2, 0}, {2, 3}});
  EXPECT_FLOAT_EQ(path.Length(), 5.0f);
  EXPECT_EQ(path.PointAt(1.0f), Vector2(1, 0));
  EXPECT_EQ(path.PointAt(3.5f), Vector2(2, 1.5f));
  // Distances before the start or past the end are held at the end points.
  EXPECT_EQ(path.PointAt(-1.0f), Vector2(0, 0));
  EXPECT_EQ(path.PointAt(9.0f), Vector2(2, 3));
  EXPECT_EQ(path.DirectionAt(1.0f), Vector2(1, 0));
  // Exactly at the corner the direction is already that of the next leg, past the one without
  // length.
  EXPECT_EQ(path.DirectionAt(2.0f), Vector2(0, 1));
  EXPECT_EQ(path.DirectionAt(5.0f), Vector2(0, 1));
}

}  // namespace
}  // namespace Engine
