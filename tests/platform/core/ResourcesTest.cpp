/*
 * Follows data from a resource name to a typed value: finding the file in the data folder, parsing
 * its JSON, then reading fields through JsonReader. ResourcesTest gives each test a temporary data
 * folder and records the errors logged; JsonReaderTest parses literals and collects the reader's
 * messages. A failed read gives back a fallback and reports where in the document the fault lies,
 * so most checks pair a returned value with a message. The message texts are part of what is
 * tested, so rewording one means changing it here too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <span>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "tests/support/TempName.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The data folder and the log sink are shared by the whole process, so SetUp swaps both and
// TearDown puts them back. A test that changed either without restoring it would affect the ones
// after it.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be read before SetDataDir replaces it. It serves both to restore the folder and as
    // the value DataFolderDefaultsToTheEnvironment checks.
    previousDir_ = Resources::DataDir();
    root_ = fs::temp_directory_path() / UniqueTempName("nf-resources");
    // Anything already at this path goes first, so a test sees only the files it wrote itself.
    fs::remove_all(root_);
    fs::create_directories(root_ / "data" / "Maps");
    Resources::SetDataDir(root_ / "data");
    // Only errors are kept, so an empty logged_ says nothing about messages of lower levels.
    Log::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error) logged_.emplace_back(message);
    });
  }
  void TearDown() override {
    // The sink captured this, so it must be replaced before the fixture is destroyed.
    Log::SetSink({});
    Resources::SetDataDir(previousDir_);
    fs::remove_all(root_);
  }
  // Binary mode keeps the bytes as given, which the line and column checks and the non-UTF-8 test
  // rely on. The temporary stream closes at the end of the statement, so the file is complete
  // before the next read. Folders are not created: only the data folder and its Maps folder exist.
  void Write(const fs::path& relative, std::string_view bytes) {
    std::ofstream(root_ / "data" / relative, std::ios::binary) << bytes;
  }

  fs::path previousDir_;
  fs::path root_;
  std::vector<std::string> logged_;
};

// The fixture has already pointed Resources at its own folder, so the default can only be seen in
// previousDir_.
TEST_F(ResourcesTest, DataFolderDefaultsToTheEnvironment) {
  const char* env = std::getenv("NF_DATA_DIR");
  if (!env) GTEST_SKIP() << "NF_DATA_DIR is not set";
  EXPECT_EQ(previousDir_, fs::path(env));
}

TEST_F(ResourcesTest, ResourcePathsMapToFiles) {
  Write("Maps/Map12.json", "{}");
  Write("Tut.txt", "tips");
  Write("both.json", "{}");
  Write("both.txt", "");
  Write("notes.md", "# notes");
  struct Case {
    const char* resource;
    const char* file;
  };
  // With both.json and both.txt present, "both" must give the JSON file. A name that already
  // carries its extension, such as notes.md, is found as written. Paths compare element by
  // element, so the "." in Maps/./Map12 has to survive in the result.
  for (Case c : {Case{"Maps/Map12", "Maps/Map12.json"}, Case{"Tut", "Tut.txt"}, Case{"both", "both.json"},
                 Case{"notes.md", "notes.md"}, Case{"Maps/./Map12", "Maps/./Map12.json"}}) {
    SCOPED_TRACE(c.resource);
    Loaded<fs::path> found = Resources::Find(c.resource);
    // Stops here on failure, because the next line dereferences the result.
    ASSERT_TRUE(found) << found.error;
    EXPECT_EQ(*found, fs::path(c.file));
  }
  EXPECT_EQ(*Resources::LoadText("Tut"), "tips");
  EXPECT_TRUE(Resources::LoadJson("Maps/Map12")->is_object());
  EXPECT_TRUE(logged_.empty());
}

TEST_F(ResourcesTest, MissingFileIsLoggedByName) {
  Loaded<json> map = Resources::LoadJson("Maps/Map99");
  EXPECT_FALSE(map);
  EXPECT_NE(map.error.find("Maps/Map99.json"), std::string::npos) << map.error;
  // One failed load logs exactly one error, with the same text the caller receives.
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_EQ(logged_[0], map.error);
  EXPECT_FALSE(Resources::Exists("Maps"));  // a folder is not a resource
}

TEST_F(ResourcesTest, MalformedJsonNamesFileLineAndColumn) {
  // The fault is the closing brace on the third line: two spaces, "boss" in columns 3 to 8, the
  // colon in 9, a space in 10 and the brace in 11.
  Write("Maps/Bad.json", "{\n  \"waves\": [1, 2],\n  \"boss\": }\n");
  Loaded<json> bad = Resources::LoadJson("Maps/Bad");
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.error.find("Maps/Bad.json: boss: line 3, column 11: malformed JSON"), std::string::npos)
      << bad.error;
  // The JSON library's own messages carry an exception tag; it must not reach the reader of the
  // log.
  EXPECT_EQ(bad.error.find("json.exception"), std::string::npos) << bad.error;

  // The text is 11 characters long, so column 12 is just past its end. Elements 0 and 1 were read,
  // which makes a[2] the place where more was expected.
  Write("Cut.json", "{\"a\": [1, 2");
  EXPECT_NE(Resources::LoadJson("Cut").error.find("Cut.json: a[2]: line 1, column 12:"), std::string::npos);
  // 1e400 is beyond the range of a double, and column 11 is the number's last digit.
  Write("Huge.json", "{\"a\": 1e400}");
  EXPECT_NE(Resources::LoadJson("Huge").error.find(
                "Huge.json: a: line 1, column 11: malformed JSON: number overflow"),
            std::string::npos);
  // Every file is read as the level files are: a key given twice and nesting without end are
  // refused at the member they sit in.
  Write("Twice.json", "{\"a\": 1, \"b\": {\"c\": 2, \"c\": 3}}");
  EXPECT_EQ(Resources::LoadJson("Twice").error, "Twice.json: b.c: appears twice");
  Write("Deep.json", std::string(100, '['));
  EXPECT_NE(Resources::LoadJson("Deep").error.find("nested too deeply"), std::string::npos);
  // A leading comment is accepted, so this load adds nothing to the log.
  Write("Noted.json", "// a comment\n{\"a\": 1}");
  EXPECT_TRUE(Resources::LoadJson("Noted"));
  // One error for each refused file: Bad, Cut, Huge, Twice and Deep.
  EXPECT_EQ(logged_.size(), 5u);
}

// What a broken file yields is the document as far as it was read: a member whose value never
// began is not in it, and a key given twice keeps its first value.
TEST(ParseJsonTest, ABrokenFileKeepsWhatWasReadBeforeTheFault) {
  // Nested one level too deep: the innermost object's member is cut off.
  std::string deep;
  // deep opens 33 objects and closes none. Wrapping "{}" 31 times gives 32 nested objects, the
  // innermost empty because its k would have held the 33rd.
  std::string kept = "{}";
  for (int i = 0; i < 33; ++i) deep += "{\"k\": ";
  for (int i = 0; i < 31; ++i) kept = "{\"k\":" + kept + "}";
  struct Case {
    std::string text;
    std::string document;
    std::string problem;  // how the message begins
  };
  // In the cases that are cut short, the column is one past the end: the first text has 17
  // characters and reports column 18. The object opened in a[1] stays as {}, while its member b,
  // which never got a value, is left out.
  const Case cases[] = {
      {R"({"a": 1, "b": tru)", R"({"a":1})", "x.json: b: line 1, column 18: malformed JSON"},
      {R"({"a": {"b": 1, "c": )", R"({"a":{"b":1}})", "x.json: a.c: line 1, column 21: malformed JSON"},
      {R"({"a": [1, {"b": )", R"({"a":[1,{}]})", "x.json: a[1].b: line 1, column 17: malformed JSON"},
      {R"({"a": {"c": 2, "c": 3}})", R"({"a":{"c":2}})", "x.json: a.c: appears twice"},
      {deep, kept,
       "x.json: k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k: nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedJson parsed = ParseJson(c.text, "x.json");
    // Must hold before problem is dereferenced below.
    ASSERT_FALSE(parsed);
    // dump() without arguments writes no spaces, hence the compact form of the expected documents.
    EXPECT_EQ(parsed.document.dump(), c.document);
    // rfind with position 0 matches only at the start, so this is a prefix test: what follows in
    // the message is left open.
    EXPECT_EQ(parsed.problem->Text().rfind(c.problem, 0), 0u) << parsed.problem->Text();
  }
}

TEST_F(ResourcesTest, PathsLeavingTheDataFolderAreRefused) {
  // The file sits beside the data folder and does exist, so "../secret" would load if the path
  // were merely joined. The checks therefore look for "Refused" rather than for a missing file.
  // "Maps/.." stays inside but names the data folder itself.
  std::ofstream(root_ / "secret.json") << "{}";
  for (const char* resource : {"../secret", "Maps/../../secret", "/etc/passwd", "", "Maps/.."}) {
    SCOPED_TRACE(resource);
    Loaded<std::string> text = Resources::LoadText(resource);
    EXPECT_FALSE(text);
    EXPECT_NE(text.error.find("Refused"), std::string::npos) << text.error;
  }
  EXPECT_EQ(logged_.size(), 5u);
}

TEST_F(ResourcesTest, BytesThatAreNotUtf8DoNotCrash) {
  // 0xff and 0xfe never occur in UTF-8, and 0x80 cannot begin a character.
  const std::string bytes = "caf\xe9 \xff\xfe\x80";
  Write("Latin.txt", bytes);
  // Text comes back byte for byte, with no check or conversion of its encoding.
  EXPECT_EQ(*Resources::LoadText("Latin"), bytes);
  Write("Latin.json", "{\"name\": \"" + bytes + "\"}");
  EXPECT_NE(Resources::LoadJson("Latin").error.find("Latin.json: name: line 1, column "), std::string::npos)
      << Resources::LoadJson("Latin").error;

  // Building the document in code bypasses the parser, so the bad bytes reach the reader. The
  // library's dump() throws on invalid UTF-8 by default, yet reading this string as an integer
  // must still end in one ordinary error.
  json document = {{"name", bytes}};
  std::vector<std::string> errors;
  JsonReader(document, "x.json", errors).Int("name");
  ASSERT_EQ(errors.size(), 1u);
}

// Holds the document and the error list as members so that both outlive the readers made from
// them.
class JsonReaderTest : public ::testing::Test {
 protected:
  // json::parse throws on malformed text, so the literals given here must be valid JSON. Each call
  // replaces the previous document; take a new reader after calling it again.
  JsonReader Read(const char* text) {
    document_ = json::parse(text);
    return JsonReader(document_, "Maps/Map3.json", errors_);
  }
  // One read paired with the error it must cause. The read may also check the value it got back.
  struct Case {
    std::function<void()> read;
    const char* message;
  };
  // Each read gives exactly its one error.
  void ExpectEach(std::span<const Case> cases) {
    for (const Case& c : cases) {
      // Cleared for each case, so the count of one belongs to this read alone.
      errors_.clear();
      c.read();
      ASSERT_EQ(errors_.size(), 1u) << c.message;
      // Compares the whole message, unlike the prefix test in
      // ErrorsNameTheFieldPathAndReturnTheFallback.
      EXPECT_EQ(errors_[0], c.message);
    }
  }
  json document_;
  std::vector<std::string> errors_;
};

TEST_F(JsonReaderTest, ReadsFieldsOfEveryKind) {
  JsonReader r = Read(R"({"health": 12, "speed": 2.5, "whole": 3, "boss": true, "name": "Crab",
                          "waves": [{"cells": [1, 2]}, {"cells": []}], "at": [0.5, -1]})");
  EXPECT_EQ(r.Int("health"), 12);
  EXPECT_FLOAT_EQ(r.Float("speed"), 2.5f);
  // An integer in the document is accepted where a float is asked for.
  EXPECT_FLOAT_EQ(r.Float("whole"), 3.0f);
  EXPECT_TRUE(r.Bool("boss"));
  EXPECT_EQ(r.String("name"), "Crab");
  EXPECT_EQ(r.IntIn("health", 1, 100), 12);
  // "lives" is absent, and an optional read then gives the default without an error.
  EXPECT_EQ(r.OptionalInt("lives", 3), 3);
  EXPECT_FLOAT_EQ(r.OptionalFloat("speed", 1.0f), 2.5f);
  EXPECT_EQ(r.OptionalString("music", "theme"), "theme");
  EXPECT_FALSE(r.OptionalBool("hidden", false));
  JsonReader waves = r.Array("waves");
  ASSERT_EQ(waves.Size(), 2u);
  EXPECT_EQ(waves[0].Array("cells").Size(), 2u);
  EXPECT_EQ(waves[0].Array("cells")[1].AsInt(), 2);
  EXPECT_FLOAT_EQ(r.Array("at")[1].AsFloat(), -1.0f);
  // An absent optional object still yields a reader; IsPresent tells it from a real one.
  EXPECT_FALSE(r.OptionalObject("extra").IsPresent());
  // The streamed part is evaluated only when the check fails, so errors_[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(errors_.empty()) << errors_[0];
}

TEST_F(JsonReaderTest, ErrorsNameTheFieldPathAndReturnTheFallback) {
  // The numbers probe separate limits: 99999999999 is above the 32-bit maximum of 2147483647,
  // 18446744073709551615 fits only an unsigned 64-bit integer, and 1e39 fits a double but not a
  // float.
  JsonReader r = Read(R"({"waves": [{}, {}, {"cells": [0, 1, 2, 3, 4, {"type": "big"}]}],
                          "health": 99999999999, "max": 18446744073709551615, "count": 2.5,
                          "speed": 1e39, "level": 40, "name": 7, "lives": "three", "boss": {}})");
  // A null message means the read must stay silent: waves has three elements, so reading inside
  // waves[7] reports nothing. The last case shows that a label replaces the whole path so far, not
  // just its last step.
  const Case cases[] = {
      {[&] { EXPECT_EQ(r.Array("waves")[2].Array("cells")[5].Int("type", -1), -1); },
       "Maps/Map3.json: waves[2].cells[5].type: expected an integer, found \"big\""},
      {[&] { EXPECT_EQ(r.Int("armor", 4), 4); }, "Maps/Map3.json: armor: missing"},
      {[&] { EXPECT_EQ(r.Int("health", 5), 5); }, "Maps/Map3.json: health: expected a 32-bit integer"},
      {[&] { EXPECT_EQ(r.Int("max", 5), 5); }, "Maps/Map3.json: max: expected a 32-bit integer"},
      {[&] { EXPECT_EQ(r.Int("count", 1), 1); }, "Maps/Map3.json: count: expected an integer, found 2.5"},
      {[&] { EXPECT_FLOAT_EQ(r.Float("speed", 1.0f), 1.0f); }, "Maps/Map3.json: speed: number out of range"},
      {[&] { EXPECT_EQ(r.IntIn("level", 1, 30, 1), 1); },
       "Maps/Map3.json: level: expected an integer in 1..30"},
      {[&] { EXPECT_FLOAT_EQ(r.FloatIn("level", 0.5f, 2, 1), 1.0f); },
       "Maps/Map3.json: level: expected a number in 0.5..2, found 40"},
      {[&] { EXPECT_EQ(r.String("name", "x"), "x"); }, "Maps/Map3.json: name: expected a string, found 7"},
      {[&] { EXPECT_EQ(r.OptionalInt("lives", 3), 3); }, "Maps/Map3.json: lives: expected an integer"},
      {[&] { EXPECT_EQ(r.Array("boss").Size(), 0u); },
       "Maps/Map3.json: boss: expected an array, found an object"},
      {[&] { r.Array("waves")[7].Int("x"); }, nullptr},
      {[&] { r.Array("waves")[0].Labelled("waves[\"Opening\"]").FieldError("cells", "empty"); },
       "Maps/Map3.json: waves[\"Opening\"].cells: empty"},
  };
  for (const Case& c : cases) {
    errors_.clear();
    c.read();
    if (!c.message) {
      EXPECT_TRUE(errors_.empty());
      continue;
    }
    ASSERT_EQ(errors_.size(), 1u) << c.message;
    // Only the start is compared, so a message may go on to say what was found.
    EXPECT_EQ(errors_[0].rfind(c.message, 0), 0u) << errors_[0];
  }
}

TEST_F(JsonReaderTest, AMissingPartIsReportedOnce) {
  JsonReader r = Read(R"({"name": "Crab"})");
  // This call reports the missing part. Reads below it return their fallbacks silently, even
  // through a further absent object such as "gun", so one gap does not cause a string of errors.
  JsonReader boss = r.Object("boss");
  EXPECT_EQ(boss.Int("health", 8), 8);
  EXPECT_EQ(boss.Array("phases").Size(), 0u);
  EXPECT_EQ(boss.Object("gun").String("kind", "none"), "none");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Maps/Map3.json: boss: missing");
}

TEST_F(JsonReaderTest, AnUnknownFieldIsAWarningAndTheRestIsRead) {
  JsonReader r = Read(R"({"health": 12, "helth": 3, "waves": [{"cells": 1, "cels": 2}]})");
  // Names the fields that are known here; a member outside the list, such as "helth", gives a
  // warning. This reader was built with a plain error list, which must stay empty.
  r.Fields({"health", "waves"});
  r.Array("waves")[0].Fields({"cells"});
  EXPECT_EQ(r.Int("health"), 12);
  EXPECT_TRUE(errors_.empty());

  // With a report, each problem keeps its place for readers that show places their own way.
  JsonReport report;
  // Reads the same document again, this time into a report that keeps warnings and errors apart.
  JsonReader placed(document_, "Maps/Map3.json", report);
  placed.Array("waves")[0].Fields({"cells"});
  placed.Int("armor");
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_EQ(report.warnings[0].Text(), "Maps/Map3.json: waves[0].cels: unknown field, ignored");
  // The steps are waves, [0] and cels, so path[1] is the array index.
  ASSERT_EQ(report.warnings[0].path.size(), 3u);
  EXPECT_EQ(report.warnings[0].path[1].index, 0);
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_EQ(report.errors[0].Text(), "Maps/Map3.json: armor: missing");
}

// A reader is a value: it keeps its place after the readers and the names it was made from are
// gone, and a label stays the whole place of the parts read under it.
TEST_F(JsonReaderTest, AReaderKeepsItsPlaceAfterWhatItCameFromIsGone) {
  document_ = json::parse(R"({"waves": [{}, {}, {"cells": [0, 1, 2, 3, 4, {"type": "big"}]}]})");
  JsonReport report;
  // Returns a temporary string that is gone at the end of the statement. A reader that kept only a
  // view of the name would be left dangling, which string literals would hide.
  const auto name = [](const char* a, const char* b) { return std::string(a) + b; };
  // The readers in between are temporaries too, so cell must carry its full path by itself.
  const JsonReader cell = JsonReader(document_, name("Maps/", "Map3.json"), report)
                              .Array(name("wav", "es"))[2]
                              .Array(name("cel", "ls"))[5];
  const JsonReader labelled = JsonReader(document_, "Maps/Map3.json", report)
                                  .Array("waves")[2]
                                  .Labelled(name("waves[\"", "Swoop\"]"))
                                  .Array("cells")[5];
  // Neither gun nor barrels exists in the cell. The reader still knows its place, and calling
  // Error on it directly below reports there, whereas ordinary reads inside an absent part are
  // silent.
  const JsonReader barrel = cell.OptionalObject(name("gu", "n")).OptionalArray(name("barr", "els"))[1];
  EXPECT_EQ(JsonPathText(cell.Path()), "waves[2].cells[5]");
  EXPECT_EQ(JsonPathText(labelled.Path()), "waves[\"Swoop\"].cells[5]");
  EXPECT_EQ(cell.File(), "Maps/Map3.json");

  EXPECT_EQ(cell.Int(name("ty", "pe"), -1), -1);
  labelled.Int("type");
  // Optional covers only an absent field: "type" is present with the wrong kind, so this is an
  // error.
  labelled.OptionalPair("type", {0, 0});
  barrel.Error("no barrel");
  // With no known names, the existing "type" counts as unknown and becomes a warning.
  labelled.Fields({});
  const std::vector<std::string> expected = {
      "Maps/Map3.json: waves[2].cells[5].type: expected an integer, found \"big\"",
      "Maps/Map3.json: waves[\"Swoop\"].cells[5].type: expected an integer, found \"big\"",
      "Maps/Map3.json: waves[\"Swoop\"].cells[5].type: expected an array of 2 elements, found \"big\"",
      "Maps/Map3.json: waves[2].cells[5].gun.barrels[1]: no barrel",
  };
  std::vector<std::string> texts;
  for (const JsonProblem& error : report.errors) texts.push_back(error.Text());
  EXPECT_EQ(texts, expected);
  ASSERT_EQ(report.errors.size(), expected.size());
  // The steps are the label, cells, [5] and type. Without the label, waves and [2] would make it
  // five.
  EXPECT_EQ(report.errors[1].path.size(), 4u);  // the label is one step
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_EQ(report.warnings[0].Text(),
            "Maps/Map3.json: waves[\"Swoop\"].cells[5].type: unknown field, ignored");
}

TEST_F(JsonReaderTest, WholeNumbersNamesAndShapesHaveOneRuleEach) {
  constexpr std::string_view kWaves[] = {"square", "saw", "sine"};
  constexpr std::string_view kKinds[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"};
  JsonReader r = Read(R"({"three": 3, "threeDot": 3.0, "half": 3.5, "huge": 18446744073709551615,
                          "low": -5000000000, "far": 1e30, "wave": "saw", "index": 2, "indexDot": 2.0,
                          "at": [1, 2.5], "fine": 0.1, "cells": {"b": 1, "a": 2}})");
  EXPECT_EQ(r.WholeIn("three", 0, 9), 3);
  // WholeIn goes by value, not by spelling, so 3.0 passes as 3 while 3.5 is refused below.
  EXPECT_EQ(r.WholeIn("threeDot", 0, 9), 3);
  // OneOf returns the position in the list: "saw" is the second name, so 1. A number is taken as a
  // position only when Indices::Accepted is passed.
  EXPECT_EQ(r.OneOf("wave", kWaves), 1u);
  EXPECT_EQ(r.OneOf("index", kWaves, 0, JsonReader::Indices::Accepted), 2u);
  EXPECT_EQ(r.OneOf("indexDot", kWaves, 0, JsonReader::Indices::Accepted), 2u);
  const JsonReader at = r.Member("at").AsArray(2);
  ASSERT_TRUE(at.IsPresent());
  EXPECT_EQ(at[0].AsWholeIn(0, 9), 1);
  EXPECT_FLOAT_EQ(at[1].AsFloatIn(0.0f, 3.0f), 2.5f);
  // A double keeps what a float would round away.
  EXPECT_EQ(r.DoubleIn("fine", 0.0, 1.0), 0.1);
  EXPECT_EQ(r.OptionalDoubleIn("gone", 0.0, 1.0, 0.25), 0.25);
  // Keys come back sorted, not in the order of the text, where b stands before a.
  EXPECT_EQ(r.Object("cells").Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(errors_.empty()) << errors_[0];

  // Whole numbers too large or too small for an int are reported against the range, with their
  // value intact, instead of wrapping into it: 1e30 is whole, so it is out of range and not "not
  // an integer". OneOf lists three names in full but shortens nine to the first and last. An array
  // of the wrong length gives an absent reader, so indexing it adds no second error.
  const Case cases[] = {
      {[&] { EXPECT_EQ(r.WholeIn("half", 0, 9, 7), 7); },
       "Maps/Map3.json: half: expected an integer, found 3.5"},
      {[&] { EXPECT_EQ(r.WholeIn("three", 4, 9, 7), 7); },
       "Maps/Map3.json: three: expected an integer in 4..9, found 3"},
      {[&] { r.WholeIn("huge", 0, 9); },
       "Maps/Map3.json: huge: expected an integer in 0..9, found 18446744073709551615"},
      {[&] { r.WholeIn("low", 0, 9); },
       "Maps/Map3.json: low: expected an integer in 0..9, found -5000000000"},
      {[&] { r.WholeIn("far", 0, 9); }, "Maps/Map3.json: far: expected an integer in 0..9, found 1e+30"},
      {[&] { r.WholeIn("wave", 0, 9); }, "Maps/Map3.json: wave: expected an integer, found \"saw\""},
      {[&] { r.WholeIn("gone", 0, 9); }, "Maps/Map3.json: gone: missing"},
      {[&] { EXPECT_EQ(r.OneOf("three", kWaves, 1), 1u); },
       "Maps/Map3.json: three: expected square, saw or sine, found 3"},
      {[&] { r.OneOf("half", kWaves, 0, JsonReader::Indices::Accepted); },
       "Maps/Map3.json: half: expected square, saw or sine, or an index in 0..2, found 3.5"},
      {[&] { r.OneOf("wave", kKinds); },
       "Maps/Map3.json: wave: expected one of k0 ... k8 (9 names), found \"saw\""},
      {[&] { EXPECT_FALSE(r.Member("at").AsArray(3).IsPresent()); },
       "Maps/Map3.json: at: expected 3 elements, found 2"},
      {[&] { EXPECT_FALSE(r.Member("three").AsArray(3)[0].IsPresent()); },
       "Maps/Map3.json: three: expected an array of 3 elements, found 3"},
      {[&] { r.Member("at").AsArray(2)[1].AsWholeIn(0, 9); },
       "Maps/Map3.json: at[1]: expected an integer, found 2.5"},
      {[&] { EXPECT_EQ(r.DoubleIn("far", 0.0, 1.0, 0.5), 0.5); },
       "Maps/Map3.json: far: expected a number in 0..1, found 1e+30"},
      {[&] { r.OptionalDoubleIn("wave", 0.0, 1.0, 0.5); },
       "Maps/Map3.json: wave: expected a number, found \"saw\""},
      // A part of the wrong kind is reported once; reading inside it is silent.
      {[&] {
         // The error comes from AsObject; the two calls after it must add nothing, or ExpectEach
         // would count more than one.
         const JsonReader cell = r.Member("three").AsObject();
         EXPECT_EQ(cell.Int("health", 4), 4);
         cell.Fields({});
       },
       "Maps/Map3.json: three: expected an object, found 3"},
  };
  ExpectEach(cases);
}

TEST_F(JsonReaderTest, OptionalBoundsAndPairsHaveTheSameRules) {
  JsonReader r = Read(R"({"count": 7, "speed": 2.5, "size": [1, 2.5], "range": [3, 1], "flat": [2, 2],
                          "short": [1], "word": "big", "deep": [1e39, 0], "dot": 3.0})");
  EXPECT_EQ(r.OptionalIntIn("count", 0, 9, 1), 7);
  EXPECT_EQ(r.OptionalIntIn("gone", 0, 9, 1), 1);
  EXPECT_FLOAT_EQ(r.OptionalFloatIn("speed", 0.0f, 5.0f, 1.0f), 2.5f);
  EXPECT_FLOAT_EQ(r.OptionalFloatIn("gone", 0.0f, 5.0f, 1.0f), 1.0f);
  EXPECT_EQ(r.OptionalPair("size", {9, 9}), (Vector2{1.0f, 2.5f}));
  EXPECT_EQ(r.OptionalPair("range", {9, 9}), (Vector2{3.0f, 1.0f}));  // a point
  // Equal ends are a valid range; only a low end above the high one is refused, as with [3, 1]
  // below.
  EXPECT_EQ(r.OptionalRange("flat", {9, 9}), (Vector2{2.0f, 2.0f}));
  EXPECT_EQ(r.OptionalRange("gone", {4, 5}), (Vector2{4.0f, 5.0f}));
  // The bounds apply to both elements.
  EXPECT_EQ(r.Member("size").AsPair({9, 9}, 0.0f, 3.0f), (Vector2{1.0f, 2.5f}));
  EXPECT_TRUE(errors_.empty()) << errors_[0];

  // On any fault the default comes back whole.
  const Vector2 kDefault{9, 9};
  // OptionalIntIn refuses 3.0, which WholeIn accepts. For "size" with bounds 0..2 the first
  // element is valid and the second is not, and the result is {9, 9} rather than a mix such as {1,
  // 9}.
  const Case cases[] = {
      {[&] { EXPECT_EQ(r.OptionalIntIn("count", 0, 5, 1), 1); },
       "Maps/Map3.json: count: expected an integer in 0..5, found 7"},
      {[&] { EXPECT_EQ(r.OptionalIntIn("dot", 0, 5, 1), 1); },
       "Maps/Map3.json: dot: expected an integer, found 3.0"},
      {[&] { EXPECT_FLOAT_EQ(r.OptionalFloatIn("speed", 0.0f, 2.0f, 1.0f), 1.0f); },
       "Maps/Map3.json: speed: expected a number in 0..2, found 2.5"},
      {[&] { EXPECT_FLOAT_EQ(r.OptionalFloatIn("word", 0.0f, 2.0f, 1.0f), 1.0f); },
       "Maps/Map3.json: word: expected a number, found \"big\""},
      {[&] { EXPECT_EQ(r.OptionalRange("range", kDefault), kDefault); },
       "Maps/Map3.json: range: expected [low, high] with low not above high, found [3, 1]"},
      {[&] { EXPECT_EQ(r.OptionalPair("short", kDefault), kDefault); },
       "Maps/Map3.json: short: expected 2 elements, found 1"},
      {[&] { EXPECT_EQ(r.OptionalPair("word", kDefault), kDefault); },
       "Maps/Map3.json: word: expected an array of 2 elements, found \"big\""},
      {[&] { EXPECT_EQ(r.OptionalPair("size", kDefault, 0.0f, 2.0f), kDefault); },
       "Maps/Map3.json: size[1]: expected a number in 0..2, found 2.5"},
      {[&] { EXPECT_EQ(r.OptionalPair("deep", kDefault), kDefault); },
       "Maps/Map3.json: deep[0]: number out of range: 1e+39"},
  };
  ExpectEach(cases);
}

}  // namespace
}  // namespace Engine
