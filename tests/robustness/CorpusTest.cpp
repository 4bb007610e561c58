// Broken content files, one folder per reader under tests/robustness/corpus: each file is read
// the way the game reads it and must give a message that names the file and says what is
// wrong (the substring in the table), never a crash: an error when the file or its part is
// refused, a warning when it is used as the game plays it. Every file of the corpus has a row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "ads/AdsSettings.h"
#include "enemies/MapParser.h"
#include "menus/ShopManager.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/engine/Replay.h"
#include "platform/engine/RunFile.h"
#include "platform/paths/PathLibrary.h"
#include "platform/render/SvgHeader.h"
#include "platform/shots/ShotLibrary.h"
#include "scene/EnemyData.h"
#include "shell/GameConfig.h"
#include "shell/LoadingManager.h"

namespace {

namespace fs = std::filesystem;

// The fuzzer's findings live under fuzz/<harness>/ and are read like their siblings.
const fs::path kCorpus = fs::path(NF_SOURCE_DIR) / "tests" / "robustness" / "corpus";

// One row of the table. The message and the file's name must stand together in a single log entry
// of the given level, so a row that expects a warning is not satisfied by an error, nor the other
// way round.
struct Case {
  const char* file;     // under the corpus folder: "<reader>/<name>"
  const char* message;  // what the logged message must contain besides the file's name
  Engine::LogLevel level = Engine::LogLevel::Error;
};

// Reads one corpus file with the game's reader for its folder. The data folder is the
// reader's corpus folder, so resource names are the files' stems.
void ReadWithItsReader(const fs::path& file) {
  // Only the last folder counts, so fuzz/shots/deeply-nested-kind.json goes to the same reader as
  // the files directly under shots.
  const std::string reader = file.parent_path().filename().string();
  const std::string stem = file.stem().string();
  Engine::Resources::SetDataDir(file.parent_path());
  if (reader == "levels") {
    Engine::PathLibrary paths;
    // The library knows one path, SwoopLeft. A level that names any other, as unknown-path.json
    // does with NoSuchPath, gets a fault from the lookup passed to Parse.
    paths.Add("SwoopLeft", Engine::WaypointPath({{0, 0}, {1, 1}}, false));
    Engine::Loaded<std::string> text = Engine::Resources::LoadText(stem);
    // A failed ASSERT leaves only this function. The calling test goes on and then fails for want
    // of its message as well.
    ASSERT_TRUE(text) << text.error;
    Qelto::MapParseResult result =
        Qelto::MapParser::Parse(*text, text.file, [&](const std::string& name) { return paths.Has(name); });
    // A map comes exactly when there are no faults; warnings do not hold it back.
    EXPECT_EQ(result.map.has_value(), result.faults.empty());
    // The parser hands its findings back instead of logging them, so they are logged here, where
    // the test's sink can see them. Faults become errors and warnings stay warnings, which is what
    // the level in a row is matched against.
    for (const Qelto::MapFault& fault : result.faults) Engine::Log::Error(fault.Message());
    for (const Qelto::MapFault& fault : result.warnings) Engine::Log::Warning(fault.Message());
  } else if (reader == "config") {
    // No result is checked here: what the reader logs by itself is the whole evidence. The same
    // goes for ads, tips, templates and shop.
    GameConfig::Load(stem);
  } else if (reader == "ads") {
    AdsSettings::Load(stem);
  } else if (reader == "paths") {
    Engine::PathLibrary paths;
    EXPECT_FALSE(paths.Load(stem)) << "a broken paths file was accepted whole";
  } else if (reader == "shots") {
    Engine::ShotLibrary library;
    // This reader takes the file's full path and so does not depend on the data folder set above;
    // sounds and art are read by path too.
    EXPECT_FALSE(library.LoadFile(file)) << "a broken pattern was accepted";
  } else if (reader == "tips") {
    LoadingManager::LoadTips(stem);
  } else if (reader == "sounds") {
    // The returned error only has to be non-empty. It is not passed on to the log here, so the
    // text a row asks for must have been logged by the reader itself.
    EXPECT_FALSE(Engine::Synth::RenderFile(file.string()).error.empty()) << "a broken recipe was rendered";
  } else if (reader == "templates") {
    EnemyData::Load(stem);
  } else if (reader == "shop") {
    ShopPrices::Load(stem);
  } else if (reader == "art") {
    Engine::SvgHeader header = Engine::SvgHeader::Read(file);
    EXPECT_FALSE(header.error.empty()) << "broken art was accepted";
    // The header only returns its error, so it is logged here. It goes in unchanged, which means
    // that the error itself must already name the file.
    if (!header.error.empty()) Engine::Log::Error(header.error);
  } else if (reader == "replay") {
    // The reader knows only bytes; the game names the file before its message, as here.
    Engine::Loaded<std::string> text = Engine::Resources::LoadText(file.filename().string());
    ASSERT_TRUE(text) << text.error;
    // The plain text of a .rep file and the compressed bytes of a .nfrun file go through this same
    // call, so telling them apart is left to ParseRunFile.
    Engine::ReplayOrError read = Engine::ParseRunFile(*text);
    EXPECT_FALSE(read.replay) << "a broken replay was accepted";
    if (!read.replay) Engine::Log::Error(text.file + ": " + read.error);
  } else {
    // A new corpus folder needs its own branch above; until it has one, its files fail here
    // instead of passing unread.
    ADD_FAILURE() << "no reader for the corpus folder " << reader;
  }
}

// Each row becomes a test of its own. The numbers sit on either side of particular limits.
// 4294967297 is 2 to the power 32 plus 1 and would wrap to a harmless count of 1.
// 18446744073709551615 is the largest unsigned 64-bit number, so it is read and then refused as
// too long, while 99999999999999999999 does not fit and is refused as no whole number. Art of 4000
// x 4000 keeps both sides within 4096 and is still refused, for its area.
const Case kCases[] = {
    // Levels: the fault names the wave, the cell and the field.
    {"levels/bad-literal.json",
     "line 2, column 18: malformed JSON: syntax error while parsing value - invalid literal"},
    {"levels/binary-garbage.json", "syntax error while parsing value"},
    {"levels/duplicate-key.json", "haveBoss: appears twice"},
    {"levels/empty-file.json", "unexpected end of input"},
    {"levels/empty-grid.json", "wave 1: Grid"},
    // Played, and won at once: a level without waves or a boss.
    {"levels/empty-waves.json", "lsInfo: no waves and no boss", Engine::LogLevel::Warning},
    {"levels/enemy-number-out-of-range.json", "wave 1, cell 1: Type"},
    {"levels/huge-delay.json", "wave 1, cell 1: Delay"},
    {"levels/huge-health.json", "wave 1, cell 1: Health"},
    {"levels/missing-lsinfo.json", "lsInfo"},
    {"levels/missing-type.json", "wave 1, cell 1: Type"},
    {"levels/non-utf8-text.json", "TextWave"},
    {"levels/not-an-object.json", "expected an object, found an array"},
    {"levels/truncated.json", "unexpected end of input"},
    {"levels/unknown-enemy.json", "wave 1, cell 1: Type: expected one of Enemy1 ... Enemy18"},
    {"levels/unknown-path.json", "NoSuchPath"},
    {"levels/wrong-type-health.json", "wave 1, cell 2: Health: expected an integer, found \"five\""},
    // The game configuration: the field's path in the file.
    {"config/beyond-64-bits.json", "dataGame.Mana: expected an integer, found 1e+20"},
    {"config/extra-key.json", "dataGame.Rockets: unknown field, ignored", Engine::LogLevel::Warning},
    {"config/empty-value-table.json", "dataGame.valuePower: must not be empty"},
    {"config/health-out-of-range.json", "dataGame.Health: expected an integer in 1..99, found 0"},
    {"config/huge-coin.json", "dataGame.Coin: expected a 32-bit integer"},
    {"config/huge-float.json", "dataGame.valueMax[2]: number out of range"},
    {"config/missing-datagame.json", "dataGame: missing"},
    {"config/missing-rocket.json", "dataGame.Rocket: missing"},
    {"config/non-utf8.json", "malformed JSON"},
    {"config/not-an-object.json", "expected an object"},
    {"config/price-not-a-number.json", "dataGame.pricePower[3]: expected an integer, found null"},
    {"config/short-price-table.json", "dataGame.priceMax: has 1 entries"},
    {"config/truncated.json", "malformed JSON"},
    {"config/wrong-type-health.json", "dataGame.Health: expected an integer, found \"3\""},
    // Ads settings.
    {"ads/empty-house-ads.json", "houseAds: has no usable house ad"},
    {"ads/missing-store-id.json", "houseAds[0].storeId: missing"},
    {"ads/reward-out-of-range.json", "rewardSeconds: expected a number in 0.5..60"},
    {"ads/truncated.json", "malformed JSON"},
    {"ads/wrong-type-reward.json", "rewardSeconds: expected a number, found \"five\""},
    // Waypoint paths: named by the path.
    {"paths/duplicate-name.json", "a second path of this name"},
    {"paths/empty-points.json", "points: needs two different points"},
    {"paths/huge-number.json", "points[2][0]: number out of range"},
    {"paths/missing-paths.json", "paths: missing"},
    {"paths/missing-points.json", "points: missing"},
    {"paths/pixels-not-units.json", "lies far outside the play field"},
    {"paths/point-not-a-pair.json", "points[1]: expected 2 elements, found 1"},
    {"paths/point-wrong-type.json", "points[1][0]: expected a number, found \"a\""},
    {"paths/truncated.json", "malformed JSON"},
    // Shot patterns.
    {"shots/count-beyond-32-bits.json", "count: expected a 32-bit integer, found 4294967297"},
    {"shots/empty-steps.json", "steps: needs at least one step"},
    {"shots/huge-count.json", "count: expected an integer in -100000..1000, found 2000000000"},
    {"shots/huge-speed.json", "speed: number out of range"},
    {"shots/missing-kind.json", "kind: missing"},
    {"shots/non-utf8.json", "malformed JSON"},
    {"shots/step-out-of-shape.json", "steps[1]: expected an object, found 7"},
    {"shots/tiny-interval.json", "interval: must be at least"},
    {"shots/truncated.json", "malformed JSON"},
    {"shots/unknown-kind.json",
     "kind: expected nway, aimed, spiral, ring, random or sequence, found \"laser\""},
    {"shots/wrong-type-count.json", "count: expected an integer, found \"seven\""},
    {"shots/zero-count.json", "count: must be at least 1"},
    // Found by the fuzzer: each crashed its reader (a stack overflow) before the fix.
    {"fuzz/shots/deeply-nested-kind.json", "[0][0][0]: nested too deeply"},
    {"fuzz/shots/sequences-nested-without-end.json", "steps[0].steps[0].steps[0]: nested too deeply"},
    // Loading-screen tips: named by the line.
    {"tips/blank-lines.txt", "has no tips"},
    {"tips/empty.txt", "has no tips"},
    {"tips/non-utf8-line.txt", "line 3: not UTF-8 text"},
    {"tips/truncated-utf8.txt", "line 2: not UTF-8 text"},
    // Enemy templates and shop prices.
    {"templates/misspelt-hitbox.json", "enemies.Enemy1.hitbox: unknown field, ignored",
     Engine::LogLevel::Warning},
    {"templates/huge-hitbox.json", "enemies.Enemy2.hitBox[0]: number out of range"},
    {"templates/missing-enemies.json", "enemies: missing"},
    {"templates/truncated.json", "malformed JSON"},
    {"templates/unknown-bomb.json",
     "enemies.Enemy1.bomb: expected one of Trung ... Hamberger (11 names), found \"Egg\""},
    {"templates/wrong-type-size.json", "enemies.Enemy1.size: expected an array of 2 elements, found \"big\""},
    {"shop/huge-revive.json", "revive: expected a 32-bit integer"},
    {"shop/negative-price.json", "bonus.Rocket: expected an integer in 0..1000000, found -5"},
    {"shop/truncated.json", "malformed JSON"},
    // Replays.
    {"replay/empty.rep", "replay is empty"},
    {"replay/endless-frames.rep", "line 7: frames 18446744073709551615 is beyond the longest replay"},
    {"replay/event-at-the-end-of-time.rep",
     "line 5: frame 18446744073709551614 is beyond the longest replay"},
    {"replay/long-argument.rep", "line 4: argument 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...' is 6000 bytes long"},
    {"replay/frame-not-a-number.rep", "line 9: frame 'three' is not a whole number"},
    {"replay/hash-count-mismatch.rep", "line 10: hash line needs a frame and 2 values"},
    {"replay/huge-frame.rep", "line 11: frame '99999999999999999999' is not a whole number"},
    {"replay/truncated.rep", "line 10: hash line needs a frame and 2 values"},
    {"replay/unknown-line.rep", "line 12: unknown line 'jump'"},
    {"replay/wrong-magic.rep", "replay version '9' is not 1"},
#ifdef __EMSCRIPTEN__
    // The page inflates a run with the browser's own streams before the game sees it.
    {"replay/cut-short.nfrun", "a compressed run reaches this build only inflated"},
    {"replay/bomb.nfrun", "a compressed run reaches this build only inflated"},
#else
    {"replay/cut-short.nfrun", "compressed run is cut short"},
    {"replay/bomb.nfrun", "compressed run inflates to more than 64 MiB"},
#endif
    // Art: its declared size is read before anything is rasterised.
    {"art/beyond-float.svg", "the <svg> element declares no size"},
    {"art/huge-declared-size.svg", "declares a size of 30000 x 30000; art must be 1 to 4096 units"},
    {"art/huge-viewbox.svg", "declares a size of 100000 x 100000"},
    {"art/large-area.svg", "declares a size of 4000 x 4000"},
    {"art/no-size.svg", "the <svg> element declares no size"},
    {"art/not-svg.svg", "not an SVG file"},
    {"art/truncated.svg", "not an SVG file"},
    {"art/zero-width.svg", "declares a size of 0 x 64"},
    // Sound recipes.
    {"sounds/empty-voices.json", "voices: needs at least one voice"},
    {"sounds/huge-length.json", "voices[0].length: expected a number in 0..600, found 1000000000000.0"},
    {"sounds/truncated.json", "truncated.json"},
    {"sounds/unknown-wave.json",
     "voices[0].wave: expected square, saw, triangle, sine or noise, found \"trumpet\""},
    {"sounds/wrong-type-freq.json", "voices[0].freq: expected a number, found \"high\""},
};

// Runs one row of the table: it listens to the log while the reader works and puts the global
// state back afterwards.
class CorpusTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The sink and the data folder are shared by the whole process. The sink also points into this
    // fixture, so it must not outlive the test.
    Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view message) {
      if (level == GetParam().level) messages_.emplace_back(message);
    });
  }
  void TearDown() override {
    Engine::Log::SetSink({});
    // ReadWithItsReader leaves the data folder pointing into the corpus. Tests that run later in
    // the same process expect the game's own data.
    Engine::Resources::SetDataDir(fs::path(NF_SOURCE_DIR) / "data");
  }
  std::vector<std::string> messages_;  // of the level the row expects
};

TEST_P(CorpusTest, GivesItsMessageNamingTheFile) {
  const fs::path file = kCorpus / GetParam().file;
  // A row whose file is gone stops here. The opposite case, a file without a row, is caught by
  // EveryCorpusFileHasARow.
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  ReadWithItsReader(file);
  // Gathers the messages for the failure text only; the search below looks at them one at a time.
  std::string all;
  for (const std::string& message : messages_) all += "\n  " + message;
  // Both parts must be in the same message: the right words in one and the file's name in another
  // do not count. The name is compared without its folder, as in truncated.json.
  bool found = false;
  for (const std::string& message : messages_)
    found = found || (message.find(GetParam().message) != std::string::npos &&
                      message.find(file.filename().string()) != std::string::npos);
  EXPECT_TRUE(found) << "no message with \"" << GetParam().message << "\" and the file name among:" << all;
}

// GoogleTest allows only letters, digits and underscores in these names, so
// levels/bad-literal.json becomes levels_bad_literal_json. Names must also be unique, so two files
// that differ only in punctuation, such as a-b.json and a_b.json in one folder, would clash. The
// cast is needed because isalnum is undefined for negative char values.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.file; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(kCases), CaseName);

// Files too large to keep in the repository, made on the spot: every reader refuses them
// before reading them whole (a 100 MB member once took 1.9 GB), or before rendering what
// they ask for.
TEST(OversizedContentTest, EveryReaderRefusesWhatIsTooLarge) {
  const fs::path dir = fs::temp_directory_path() / ("nf-oversized-" + std::to_string(getpid()));
  // Hides the outer Case inside this test. The text is an owned string because it is put together
  // at run time, and there is no level, since each of these files must give an error.
  struct Case {
    const char* file;  // "<reader>/<name>"
    std::string text;
    const char* message;
  };
  // 5 << 20 is 5242880 bytes, about a megabyte over the limit of 4194304. Spaces are legal between
  // JSON tokens and inside strings, so the config and paths files below are well-formed and only
  // their size is left to refuse.
  const std::string big(5u << 20, ' ');
  std::string manyVoices = "{\"voices\": [";
  // 65 voices are one more than a sound may have. The text is only about 3 KB, so it passes the
  // size check and is refused for its count. The comma goes before every voice but the first.
  for (int i = 0; i < 65; ++i)
    manyVoices += std::string(i ? "," : "") + "{\"wave\": \"square\", \"freq\": 440, \"length\": 0.1}";
  manyVoices += "]}";
  // The recipe of 300 << 10 = 307200 bytes and the art of a little over 2097152 are both below the
  // 4194304 of the data files, so they test the tighter limits of their own readers. The art
  // declares a modest 8 x 8, which leaves its length as the reason to refuse it.
  const Case cases[] = {
      {"config/GameConfig.json", "{\"dataGame\": {\"x\": \"" + big + "\"}}",
       "a data file is at most 4194304"},
      {"paths/paths.json", "{\"paths\": [" + big + "]}", "a data file is at most 4194304"},
      {"tips/Tut.txt", big, "a data file is at most 4194304"},
      {"templates/Enemies.json", big, "a data file is at most 4194304"},
      {"shots/big.json", big, "a data file is at most 4194304"},
      {"sounds/big.json", std::string(300u << 10, ' '), "more than any recipe needs"},
      {"sounds/voices.json", manyVoices, "voices: has 65; a sound has at most 64"},
      {"art/big.svg", "<svg width=\"8\" height=\"8\">" + std::string(2u << 20, ' ') + "</svg>",
       "more than any art needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The folder must carry the reader's name, because ReadWithItsReader chooses by it.
    const fs::path file = dir / c.file;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the reader opens the file.
    std::ofstream(file, std::ios::binary) << c.text;
    std::vector<std::string> errors;
    // The sink refers to the errors of this round, so it is taken off again before the round ends
    // and they are destroyed.
    Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view message) {
      if (level == Engine::LogLevel::Error) errors.emplace_back(message);
    });
    // The checks inside count here too: a paths, shots, sounds or art file that is accepted fails
    // the test even if a fitting message was logged.
    ReadWithItsReader(file);
    Engine::Log::SetSink({});
    bool found = false;
    // Only the reason is looked for, not the file's name as in the corpus test.
    for (const std::string& error : errors) found |= error.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << (errors.empty() ? "no message" : errors.front());
  }
  // The data folder still points into the temporary one that the next line deletes, so it is set
  // back for the tests that follow.
  Engine::Resources::SetDataDir(fs::path(NF_SOURCE_DIR) / "data");
  fs::remove_all(dir);
}

// Keeps the table complete: a file added to the corpus without a row would never be read by
// CorpusTest. Any regular file under the corpus counts, so a note or a stray copy left there fails
// too.
TEST(CorpusTableTest, EveryCorpusFileHasARow) {
  std::set<std::string> listed;
  for (const Case& c : kCases) listed.insert(c.file);
  // The walk has to be recursive, since the fuzzer's findings lie one folder deeper than the
  // others.
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (!entry.is_regular_file()) continue;
    // The path is taken relative to the corpus and written with forward slashes on every platform,
    // so that it equals the table's spelling, as in fuzz/shots/deeply-nested-kind.json.
    const std::string relative = entry.path().lexically_relative(kCorpus).generic_string();
    EXPECT_TRUE(listed.count(relative)) << relative << " has no row in the table";
  }
}

}  // namespace
