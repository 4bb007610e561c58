/*
 * Checks that MapParser turns level JSON into a MapData, or into faults that name the wave, cell
 * and field at fault, and that it warns about levels it still plays. Most tests follow one path:
 * SmallLevel is written to text, read as JSON, changed by one edit, dumped and parsed again. The
 * two tables share one row type and differ in the outcome they demand: no map for the first, a map
 * and one warning for the second. SmallLevel must itself parse with no fault and no warning,
 * because the tests blame whatever they find on the edit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "enemies/MapParser.h"

namespace Qelto {
namespace {

using nlohmann::ordered_json;

// A small level that passes every rule: a formation wave, a path wave, a meteor wave, a boss.
MapData SmallLevel() {
  MapData map;
  map.haveBoss = true;
  map.typeBoss = TypeBoss::Boss3;
  // The first two Bonus entries are the fewest and the most carrier draws, and the entries after
  // them are weapon kinds. Here one or two carriers are drawn, from the kinds 0 and 5.
  InfoMap formation{.TextWave = "Wave one", .TypeSort = 1, .Bonus = {1, 2, 0, 5}, .Count = 3};
  // Cells are numbered through the whole wave, not per row: the first row holds cells 1 and 2, so
  // the single cell of the second row is cell 3 in the expected messages.
  formation.Grid = {
      {{{.Type = TypeEnemy::Enemy2, .dx = 0}, {.Type = TypeEnemy::Enemy12, .dx = 1, .Arrow = -1}}},
      {{{.Type = TypeEnemy::Enemy18, .Health = 80, .dx = 2, .dy = 1}}}};
  // Both path names have to be known to KnownPath, or every test that parses this level with it
  // would fail on wave 2.
  InfoMap path{.TextWave = "Loopers",
               .Speed = 3.5f,
               .namePath = {"Orbit", "ZigZag"},
               .rotation = true,
               .Count = 2,
               .Loop = true};
  path.Grid = {{{{.dx = 3, .Delay = 0.5f}, {.dx = 4, .Delay = 1.0f, .Arrow = -1}}}};
  InfoMap meteors{.TextWave = "Rocks", .idThienThach = 2, .posSafe = {{-2.6f, -5.0f, 0.0f}}, .Count = 2};
  meteors.Grid = {
      {{{.Type = TypeEnemy::ThienThach1, .Health = 20}, {.Type = TypeEnemy::ThienThach3, .dx = 5}}}};
  // The boss wave keeps its grid empty. Cells in it would be ignored with a warning, and that
  // would upset the tests that count warnings.
  InfoMap boss{.TextWave = "Boss"};
  map.lsInfo = {formation, path, meteors, boss};
  return map;
}

// Takes the place of the path library in the parser calls. It accepts exactly the two names that
// SmallLevel uses, so any other name an edit puts in must be reported.
bool KnownPath(const std::string& name) { return name == "Orbit" || name == "ZigZag"; }

// The ordered JSON type keeps the keys in the order the writer gave them. The cases that search
// the dumped text for a place depend on that order.
ordered_json SmallLevelJson() { return ordered_json::parse(MapParser::Write(SmallLevel())); }

// Parsing and writing again must give the same text. Equal text alone would not show that a value
// was right in the first place, so fields of each wave are also checked against SmallLevel.
TEST(MapParserTest, WrittenLevelReadsBackTheSame) {
  const std::string text = MapParser::Write(SmallLevel());
  MapParseResult result = MapParser::Parse(text, "Maps/Map1.json", KnownPath);
  // The streamed part runs only when the assertion fails. The fault list is then not empty, so
  // front() has an element to return.
  ASSERT_TRUE(result.faults.empty()) << result.faults.front().Message();
  ASSERT_TRUE(result.map);
  EXPECT_EQ(MapParser::Write(*result.map), text);
  const MapData& map = *result.map;
  EXPECT_TRUE(map.haveBoss);
  EXPECT_EQ(map.typeBoss, TypeBoss::Boss3);
  ASSERT_EQ(map.WaveCount(), 4);
  EXPECT_EQ(map.lsInfo[0].Grid[0].listEnemy[1].Type, TypeEnemy::Enemy12);
  EXPECT_EQ(map.lsInfo[0].Grid[0].listEnemy[1].Arrow, -1);
  EXPECT_EQ(map.lsInfo[1].namePath[1], "ZigZag");
  EXPECT_FLOAT_EQ(map.lsInfo[1].Speed, 3.5f);
  EXPECT_EQ(map.lsInfo[2].posSafe.at(0), (Engine::Vector3{-2.6f, -5.0f, 0.0f}));
  EXPECT_EQ(map.KindOfWave(3), WaveKind::Boss);
}

// The numbers are indexes from 0 into the list of kinds and need not match the number in a name:
// boss 6 is Boss7, while enemy index 14 is Enemy12.
TEST(MapParserTest, KindsMayBeWrittenAsTheirNumbers) {
  ordered_json level = SmallLevelJson();
  level["typeBoss"] = 6;
  level["lsInfo"][0]["Grid"][0]["listEnemy"][0]["Type"] = 14;
  MapParseResult result = MapParser::Parse(level.dump(), "Maps/Map1.json", KnownPath);
  ASSERT_TRUE(result.map);
  EXPECT_EQ(result.map->typeBoss, TypeBoss::Boss7);
  EXPECT_EQ(result.map->lsInfo[0].Grid[0].listEnemy[0].Type, TypeEnemy::Enemy12);
}

// One table row: a level text and the place and wording of the message it must cause. Waves and
// cells count from 1, and 0 stands for none, so wave 2 with cell 0 is a fault of the wave itself.
// Both tables use this type.
struct BrokenCase {
  // Becomes part of the test's name, so it must be unique within its table and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  // A function rather than a string, so the text is built when its test runs and not while the
  // static table is set up.
  std::function<std::string()> text;
  int wave;
  int cell;
  std::string field;
  const char* problem;  // a part of the message
};

// Each call starts from a new copy of the small level, so edits can't leak from one case into
// another. The indent of 2 also puts a space after each colon, which the Truncated case counts on.
// The dump throws on text that is not UTF-8, so damage of that sort has to be done to the returned
// string.
std::string Edited(const std::function<void(ordered_json&)>& edit) {
  ordered_json level = SmallLevelJson();
  edit(level);
  return level.dump(2);
}

// The arguments count from 0, unlike the wave and cell numbers of a row. Cell(l, 0, 1, 0) is the
// first cell of the second row, reported as wave 1, cell 3. The result refers into the level, so
// assigning to it changes the level.
ordered_json& Cell(ordered_json& level, int wave, int row, int index) {
  return level["lsInfo"][wave]["Grid"][row]["listEnemy"][index];
}

// Builds the long field name that the DeepNesting case expects: 32 times "[0]", one for each array
// entered before the parser gives up.
std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Each table has its own fixture class, because a parameterized suite runs its tests on every row
// it is given and the two tables expect opposite outcomes.
class MapParserBrokenTest : public testing::TestWithParam<BrokenCase> {};

// A row passes when no map comes back and at least one fault matches it. Further faults are
// allowed, since one edit can break more than one rule, but they too must name the file.
TEST_P(MapParserBrokenTest, NamesTheFieldAndGivesNoMap) {
  const BrokenCase& broken = GetParam();
  MapParseResult result = MapParser::Parse(broken.text(), "Maps/Map7.json", KnownPath);
  EXPECT_FALSE(result.map);
  ASSERT_FALSE(result.faults.empty());
  // Wave, cell, field and wording must all agree within the same fault. Matches spread over
  // several faults don't count.
  bool found = false;
  std::string all;
  for (const MapFault& fault : result.faults) {
    all += fault.Message() + "\n";
    EXPECT_EQ(fault.file, "Maps/Map7.json");
    found = found || (fault.wave == broken.wave && fault.cell == broken.cell && fault.field == broken.field &&
                      fault.problem.find(broken.problem) != std::string::npos);
  }
  EXPECT_TRUE(found) << "expected wave " << broken.wave << ", cell " << broken.cell << ", field "
                     << broken.field << ": ..." << broken.problem << "...; got:\n"
                     << all;
}

// In each row the outer function makes the text and the inner one edits the parsed level. The rows
// near the end skip the JSON edit and give raw text, for input that is not a level object at all.
const BrokenCase kBroken[] = {
    {"WrongType", [] { return Edited([](auto& l) { Cell(l, 0, 0, 1)["Health"] = "ten"; }); }, 1, 2, "Health",
     "expected an integer, found \"ten\""},
    {"FractionForWholeNumber", [] { return Edited([](auto& l) { l["lsInfo"][1]["Width"] = 6.5; }); }, 2, 0,
     "Width", "expected an integer, found 6.5"},
    {"BoolAsNumber", [] { return Edited([](auto& l) { l["haveBoss"] = 1; }); }, 0, 0, "haveBoss",
     "expected true or false, found 1"},
    {"MissingField", [] { return Edited([](auto& l) { l["lsInfo"][0].erase("Distance"); }); }, 1, 0,
     "Distance", "missing"},
    {"MissingCellField", [] { return Edited([](auto& l) { Cell(l, 0, 1, 0).erase("dy"); }); }, 1, 3, "dy",
     "missing"},
    {"UnknownKind", [] { return Edited([](auto& l) { Cell(l, 0, 0, 0)["Type"] = "Enemy19"; }); }, 1, 1,
     "Type", "expected one of Enemy1 ... Enemy18 (21 names), or an index in 0..20, found \"Enemy19\""},
    {"KindIndexOutOfRange", [] { return Edited([](auto& l) { Cell(l, 0, 0, 0)["Type"] = 21; }); }, 1, 1,
     "Type", "or an index in 0..20, found 21"},
    {"BossOutOfRange", [] { return Edited([](auto& l) { l["typeBoss"] = 7; }); }, 0, 0, "typeBoss",
     "expected Boss1, Boss2, Boss3, Boss4, Boss5, Boss6 or Boss7, or an index in 0..6, found 7"},
    {"MeteorKindInEnemyWave",
     [] { return Edited([](auto& l) { Cell(l, 1, 0, 1)["Type"] = "ThienThach2"; }); }, 2, 2, "Type",
     "is a meteor kind"},
    {"EnemyKindInMeteorWave", [] { return Edited([](auto& l) { Cell(l, 2, 0, 0)["Type"] = "Enemy3"; }); }, 3,
     1, "Type", "is not a meteor kind"},
    {"SlotOffTheField", [] { return Edited([](auto& l) { l["lsInfo"][0]["Distance"] = 1.2; }); }, 1, 1, "dx",
     "out of the shots' reach"},
    {"ArrowZero", [] { return Edited([](auto& l) { Cell(l, 0, 0, 0)["Arrow"] = 0; }); }, 1, 1, "Arrow",
     "must be 1 or -1"},
    {"EmptyWaveList", [] { return Edited([](auto& l) { l["lsInfo"] = ordered_json::array(); }); }, 0, 0,
     "lsInfo", "at least its boss wave"},
    {"EmptyGrid", [] { return Edited([](auto& l) { l["lsInfo"][1]["Grid"] = ordered_json::array(); }); }, 2,
     0, "Grid", "never ends"},
    {"BonusTooShort", [] { return Edited([](auto& l) { l["lsInfo"][3]["Bonus"] = {0}; }); }, 4, 0, "Bonus",
     "at least two entries"},
    {"BonusWithoutWeapons", [] { return Edited([](auto& l) {
                                   // Up to two carriers are asked for, but no weapon kind follows
                                   // the two counts, so there would be nothing to draw from.
                                   l["lsInfo"][0]["Bonus"] = {1, 2};
                                 }); }, 1, 0,
     "Bonus", "at least one weapon kind"},
    {"BonusNotAWeapon", [] { return Edited([](auto& l) {
                               // The 9 stands at index 2, the first weapon entry, hence the field
                               // Bonus[2]. An 8 in the same place is accepted with a warning, as
                               // the NoWeaponCarriers row of the other table shows.
                               l["lsInfo"][0]["Bonus"] = {1, 2, 9};
                             }); }, 1, 0,
     "Bonus[2]", "is not a weapon kind"},
    {"PathWaveWithOneName", [] { return Edited([](auto& l) { l["lsInfo"][1]["namePath"] = {"Orbit"}; }); }, 2,
     0, "namePath", "needs two entries"},
    {"UnknownPath", [] { return Edited([](auto& l) { l["lsInfo"][1]["namePath"][1] = "Nowhere"; }); }, 2, 0,
     "namePath[1]", "no path named \"Nowhere\""},
    {"NoPathNames",
     [] { return Edited([](auto& l) { l["lsInfo"][0]["namePath"] = ordered_json::array(); }); }, 1, 0,
     "namePath", "at least one entry"},
    {"VectorTooShort", [] { return Edited([](auto& l) {
                              // A position needs three numbers. The fault names the element of
                              // posSafe and not the wave's whole list, so the index is part of the
                              // field.
                              l["lsInfo"][2]["posSafe"][0] = {1.0, 2.0};
                            }); }, 3,
     0, "posSafe[0]", "expected 3 elements, found 2"},
    {"HugeInteger", [] { return Edited([](auto& l) { Cell(l, 0, 0, 0)["Health"] = 99999999999999ULL; }); }, 1,
     1, "Health", "expected an integer in 1..100000, found 99999999999999"},
    {"HugeNegative", [] { return Edited([](auto& l) { l["lsInfo"][0]["Count"] = -5000000000LL; }); }, 1, 0,
     "Count", "expected an integer in 0..200, found -5000000000"},
    {"HugeFloat", [] { return Edited([](auto& l) { Cell(l, 1, 0, 0)["Delay"] = 1e300; }); }, 2, 1, "Delay",
     "out of range"},
    {"NumberOverflow",
     [] {
       // A double can't hold 1e999, so it can't be set through the JSON object. 12345.0 goes in as
       // a mark that is easy to find, and its 7 characters are then replaced in the text.
       std::string text = Edited([](auto& l) { l["lsInfo"][0]["Time"] = 12345.0; });
       return text.replace(text.find("12345.0"), 7, "1e999");
     },
     1, 0, "Time", "number overflow"},
    {"NotUtf8",
     [] {
       // The wave already has this caption. Setting it again ties the search below to a word that
       // is sure to be there.
       std::string text = Edited([](auto& l) { l["lsInfo"][1]["TextWave"] = "Loopers"; });
       // The bytes ff and fe never occur in UTF-8. They are put in after the dump, which would
       // throw on them.
       return text.replace(text.find("Loopers"), 7, "Loop\xff\xfe");
     },
     2, 0, "TextWave", "ill-formed UTF-8"},
    {"Truncated",
     [] {
       std::string text = Edited([](auto&) {});
       // The search starts at ZigZag, which only wave 2 contains, so it finds the Delay of that
       // wave's first cell. The searched text is 9 characters long, and adding 9 cuts the file
       // just before the value.
       return text.substr(0, text.find("\"Delay\": ", text.find("ZigZag")) + 9);
     },
     2, 1, "Delay", "unexpected end of input"},
    {"DuplicateKey",
     [] {
       std::string text = Edited([](auto&) {});
       // Replacing 0 characters inserts a second typeBoss ahead of haveBoss. This has to be done
       // in the text, because assigning to an existing key of the JSON object would only overwrite
       // it.
       return text.replace(text.find("\"haveBoss\""), 0, "\"typeBoss\": \"Boss1\", ");
     },
     0, 0, "typeBoss", "appears twice"},
    {"NotAnObject", [] { return std::string("[1, 2, 3]"); }, 0, 0, "", "expected an object, found an array"},
    {"EmptyFile", [] { return std::string(); }, 0, 0, "", "unexpected end of input"},
    {"DeepNesting", [] { return std::string(100000, '['); }, 0, 0, Repeated("[0]", 32), "nested too deeply"},
    {"FileTooLarge", [] { return std::string(5 * 1024 * 1024, ' '); }, 0, 0, "", "a level is at most"},
    {"WaveNotAnObject", [] { return Edited([](auto& l) { l["lsInfo"][2] = 42; }); }, 3, 0, "",
     "expected an object, found 42"},
};

// What the loader plays in its own way is played, with a warning naming the place.
const BrokenCase kPlayedWithAWarning[] = {
    {"UnknownField", [] { return Edited([](auto& l) { Cell(l, 1, 0, 0)["Helth"] = 3; }); }, 2, 1, "Helth",
     "unknown field, ignored"},
    {"UnknownLevelField", [] { return Edited([](auto& l) { l["music"] = "loud"; }); }, 0, 0, "music",
     "unknown field, ignored"},
    {"BossWaveWithCells",
     [] { return Edited([](auto& l) { l["lsInfo"][3]["Grid"] = l["lsInfo"][0]["Grid"]; }); }, 4, 0, "Grid",
     "its grid is ignored"},
    {"UnknownEntryCurve", [] { return Edited([](auto& l) { l["lsInfo"][0]["TypeSort"] = 7; }); }, 1, 0,
     "TypeSort", "enters straight"},
    {"UnknownMeteorDirection", [] { return Edited([](auto& l) { l["lsInfo"][2]["idThienThach"] = 9; }); }, 3,
     0, "idThienThach", "come from the left"},
    {"NothingToPlay",
     [] {
       // Both edits are needed. With haveBoss still true an empty wave list is a fault, as in the
       // EmptyWaveList case; without a boss it is only worth a warning.
       return Edited([](auto& l) {
         l["haveBoss"] = false;
         l["lsInfo"] = ordered_json::array();
       });
     },
     0, 0, "lsInfo", "won as soon as it starts"},
    {"ColumnOutsideGrid", [] { return Edited([](auto& l) { Cell(l, 0, 1, 0)["dx"] = 7; }); }, 1, 3, "dx",
     "outside the grid width 7"},
    {"SlotTakenTwice", [] { return Edited([](auto& l) { Cell(l, 0, 0, 1)["dx"] = 0; }); }, 1, 2, "dx",
     "already taken by cell 1"},
    {"EmptyRow",
     [] { return Edited([](auto& l) { l["lsInfo"][0]["Grid"][1]["listEnemy"] = ordered_json::array(); }); },
     1, 0, "Grid[1].listEnemy", "the row is empty"},
    {"BonusDrawsReversed", [] { return Edited([](auto& l) {
                                  // The fewest draws, 3, exceed the most, 1. The level is still
                                  // played.
                                  l["lsInfo"][0]["Bonus"] = {3, 1, 0};
                                }); }, 1, 0,
     "Bonus", "is above most draws"},
    {"MarkerOffScreen", [] { return Edited([](auto& l) { l["lsInfo"][2]["posSafe"][0][1] = -9.0; }); }, 3, 0,
     "posSafe[0]", "off the screen"},
    {"NoWeaponCarriers", [] { return Edited([](auto& l) {
                                l["lsInfo"][0]["Bonus"] = {1, 2, 8};
                              }); }, 1, 0,
     "Bonus[2]", "its carriers drop nothing"},
    {"ManyDraws", [] { return Edited([](auto& l) {
                         l["lsInfo"][0]["Bonus"] = {1, 25, 0};
                       }); }, 1, 0,
     "Bonus[1]", "more than 20"},
    {"EmptyCaption", [] { return Edited([](auto& l) { l["lsInfo"][1]["TextWave"] = ""; }); }, 2, 0,
     "TextWave", "caption is empty"},
};

// Runs the rows that must give a playable level, apart from the rows that must give none.
class MapParserWarningTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(MapParserWarningTest, PlaysTheLevelAndNamesThePlace) {
  const BrokenCase& played = GetParam();
  MapParseResult result = MapParser::Parse(played.text(), "Maps/Map7.json", KnownPath);
  ASSERT_TRUE(result.map) << result.faults.front().Message();
  // Exactly one warning is allowed, which is stricter than the fault table. An edit added to this
  // table must not set off a second one.
  ASSERT_EQ(result.warnings.size(), 1u);
  const MapFault& warning = result.warnings[0];
  EXPECT_EQ(warning.file, "Maps/Map7.json");
  EXPECT_EQ(warning.wave, played.wave);
  EXPECT_EQ(warning.cell, played.cell);
  EXPECT_EQ(warning.field, played.field);
  EXPECT_NE(warning.problem.find(played.problem), std::string::npos) << warning.Message();
}

INSTANTIATE_TEST_SUITE_P(Table, MapParserWarningTest, testing::ValuesIn(kPlayedWithAWarning),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// While haveBoss is false, typeBoss may hold an unknown name or be absent without a fault or a
// warning. Once haveBoss is true the missing field is a fault.
TEST(MapParserTest, TheBossIsReadOnlyForABossLevel) {
  const std::string text = Edited([](auto& l) {
    l["haveBoss"] = false;
    // Removes the boss wave by its index. It is the last of the four, so the other waves keep
    // their numbers.
    l["lsInfo"].erase(3);
    l["typeBoss"] = "Boss99";
  });
  MapParseResult result = MapParser::Parse(text, "Maps/Map7.json", KnownPath);
  ASSERT_TRUE(result.map) << result.faults.front().Message();
  EXPECT_TRUE(result.warnings.empty());
  ordered_json withoutBoss = ordered_json::parse(text);
  withoutBoss.erase("typeBoss");
  EXPECT_TRUE(MapParser::Parse(withoutBoss.dump(), "Maps/Map7.json", KnownPath).map);
  withoutBoss["haveBoss"] = true;
  // Only the first fault is compared, so the level may have others now that it claims a boss but
  // has lost its boss wave.
  MapParseResult boss = MapParser::Parse(withoutBoss.dump(), "Maps/Map7.json", KnownPath);
  EXPECT_FALSE(boss.map);
  ASSERT_FALSE(boss.faults.empty());
  EXPECT_EQ(boss.faults[0].Message(), "Maps/Map7.json: typeBoss: missing");
}

INSTANTIATE_TEST_SUITE_P(Table, MapParserBrokenTest, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// Puts one fault into each of three waves and expects exactly three, in the order of the waves. A
// bad value must therefore not stop the reading, nor cause follow-up faults. The messages also fix
// the format: the cell is named only when the fault lies in one.
TEST(MapParserTest, EveryFaultOfAFileIsReportedNotJustTheFirst) {
  const std::string text = Edited([](auto& l) {
    Cell(l, 0, 0, 0)["Health"] = "ten";
    l["lsInfo"][1].erase("Loop");
    l["lsInfo"][2]["Bonus"] = {0};
  });
  MapParseResult result = MapParser::Parse(text, "Maps/Map7.json", KnownPath);
  ASSERT_EQ(result.faults.size(), 3u);
  EXPECT_EQ(result.faults[0].Message(),
            "Maps/Map7.json: wave 1, cell 1: Health: expected an integer, found \"ten\"");
  EXPECT_EQ(result.faults[1].Message(), "Maps/Map7.json: wave 2: Loop: missing");
  EXPECT_EQ(
      result.faults[2].Message(),
      "Maps/Map7.json: wave 3: Bonus: needs at least two entries: the fewest and the most carrier draws");
}

// Damages the good text at random in 300 rounds and checks that the parser always comes to a clear
// result. The fixed seed makes each run use the same texts, and a failure prints the text that
// caused it.
TEST(MapParserTest, DamagedFilesGiveFaultsNeverACrash) {
  const std::string good = MapParser::Write(SmallLevel());
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    // One to four edits per round, each applied to the result of the one before.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          text.erase(at, 1 + random() % 8);
          break;
        default:
          text.resize(at);
          break;
      }
      // Cutting at position 0 or erasing the last bytes can leave nothing, and the next edit would
      // then take a remainder by a size of 0.
      if (text.empty()) text = "{";
    }
    MapParseResult result = MapParser::Parse(text, "Maps/Map7.json", KnownPath);
    // Exactly one of the two must hold: a map, or at least one fault. A fault is not demanded,
    // because an edit such as a changed letter in a caption can leave a valid level.
    EXPECT_NE(result.map.has_value(), !result.faults.empty()) << text;
  }
}

// The last argument of Parse is optional. Without it the unknown name passes, and with it the same
// text is refused.
TEST(MapParserTest, PathNamesAreNotCheckedWithoutALibrary) {
  const std::string text = Edited([](auto& l) { l["lsInfo"][1]["namePath"][0] = "Anywhere"; });
  EXPECT_TRUE(MapParser::Parse(text, "Maps/Map7.json").map);
  EXPECT_FALSE(MapParser::Parse(text, "Maps/Map7.json", KnownPath).map);
}

TEST(MapParserTest, ValidateChecksALevelMadeInCode) {
  MapData map = SmallLevel();
  EXPECT_TRUE(MapParser::Validate(map, "code", KnownPath).errors.empty());
  map.lsInfo[0].Grid[0].listEnemy[0].Type = TypeEnemy::ThienThach1;
  // The list is copied out of the returned temporary, so it is still there for the checks below.
  // The name "code" appears in the message where a file path would otherwise stand.
  const auto faults = MapParser::Validate(map, "code", KnownPath).errors;
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].Message(),
            "code: wave 1, cell 1: Type: ThienThach1 is a meteor kind; this wave uses enemies");
}

}  // namespace
}  // namespace Qelto
