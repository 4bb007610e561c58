/*
 * Takes recorded runs through their text form and back into play. Sample builds a small replay by
 * hand for the reader and refusal tests, while RecordLevel gets one from a level played by the
 * autopilot. Replayed writes a replay to a temporary file, runs ReplayFromFile on it and returns
 * the status and the output as one string, so tests look for a leading "0 " or "1 " and then for
 * the message. File names are fixed within one process, so the tests delete what they write before
 * the next one reuses the name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/GameSession.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "pilot/Autopilot.h"
#include "platform/core/Log.h"
#include "platform/engine/Replay.h"
#include "platform/engine/RunFile.h"
#include "platform/store/MemoryStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"

namespace {

// The values are chosen to strain the text form, yet keep the reader's rules: frames do not go
// back, and each hash row has as many values as there are hash names.
Engine::Replay Sample() {
  Engine::Replay r;
  r.seed = 42;
  // The format is one entry per line, so the percent sign and the line break survive only if they
  // are escaped on writing and restored on reading.
  r.arguments = {"--autoplay", "--level", "3", "odd % text\nwith a break"};
  // The second value is the smallest 32-bit integer, written as a subtraction because 2147483648
  // does not fit an int.
  r.store = {{"coin", 500}, {"Rocket", -2147483647 - 1}};
  r.hashNames = {"clock", "ship"};
  using Kind = Engine::ReplayEvent::Kind;
  // 0.1f and 1e-7f have no exact binary value, so they come back equal only if enough digits are
  // written. Two events share frame 3, so their order has to survive too.
  r.events = {{.frame = 3, .kind = Kind::Press, .key = 0, .screen = {270.5f, 700.25f}},
              {.frame = 3, .kind = Kind::Move, .key = 0, .screen = {0.1f, 1e-7f}},
              {.frame = 9, .kind = Kind::KeyDown, .key = 2, .screen = {}},
              {.frame = 9, .kind = Kind::Release, .key = 0, .screen = {-1.0f, 960.0f}}};
  r.hashes = {{1, {0, ~0ull}}, {3, {5, 6}}, {10, {7, 8}}};
  // An event's frame must be below this count, so 9 is the last one allowed, while a hash row may
  // stand at 10 itself.
  r.frames = 10;
  r.shownFrom = 3;
  return r;
}

// The temporary folder is shared by every test run on the machine: each run names its own.
std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("nf-replay-test-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// Plays a level with the autopilot to its end, recording it.
Engine::Replay RecordLevel(int level, uint64_t seed) {
  CommandLine cl = AutoplayOptions(level, seed);
  cl.settings = {{"power", 3}};
  cl.frames = 12000;  // a level ends well before: won, or lost at the first death
  cl.record = TempFile("level.rep");
  GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
  session.RunHeadless();
  EXPECT_TRUE(session.Finish());
  // A level still in play when the frames run out fails here, and the pilot's summary is printed
  // to show how far it got.
  EXPECT_TRUE(LevelRun::Of(session.GetWorld()).state == StateGame::NEXTLEVEL ||
              LevelRun::Of(session.GetWorld()).state == StateGame::GAMEOVER)
      << session.PilotSummary();
  std::filesystem::remove(cl.record);
  // The caller gets the recording held in memory; the file written along the way is already
  // deleted.
  return session.Recording();
}

// `compressed`: written as a run file (.nfrun), which the program reads as it reads a replay.
std::string Replayed(const Engine::Replay& replay, bool compressed = false) {
  std::string path = TempFile(compressed ? "check.nfrun" : "check.rep");
  {
    // The inner block closes the stream, so all bytes are on disk before the replay opens the
    // file. Binary mode keeps the compressed form unaltered.
    std::ofstream out(path, std::ios::binary);
    const std::string text = Engine::FormatReplay(replay);
    out << (compressed ? Engine::RunFileBytes(text) : text);
  }
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int status = ReplayFromFile(path, ShippedDataDir());
  std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  std::filesystem::remove(path);
  // A passing run reads "0 replay <path>: <n> frames match". Output to stdout comes before output
  // to stderr, whatever order they were written in.
  return std::to_string(status) + " " + out;
}

}  // namespace

TEST(Replay, TheTextFormReadsBackEqual) {
  const Engine::Replay r = Sample();
  Engine::ReplayOrError back = Engine::ParseReplay(Engine::FormatReplay(r));
  // Stops the test here on failure, since the next line dereferences the optional.
  ASSERT_TRUE(back.replay) << back.error;
  const Engine::Replay& b = *back.replay;
  EXPECT_EQ(b.seed, r.seed);
  EXPECT_EQ(b.arguments, r.arguments);
  EXPECT_EQ(b.store, r.store);
  EXPECT_EQ(b.hashNames, r.hashNames);
  ASSERT_EQ(b.events.size(), r.events.size());
  for (size_t i = 0; i < r.events.size(); ++i) {
    EXPECT_EQ(b.events[i].frame, r.events[i].frame);
    EXPECT_EQ(b.events[i].kind, r.events[i].kind);
    // Compared exactly and not within a tolerance: a replay repeats a run only if the pointer
    // lands on the same floats.
    EXPECT_EQ(b.events[i].screen.x, r.events[i].screen.x);
    EXPECT_EQ(b.events[i].screen.y, r.events[i].screen.y);
    EXPECT_EQ(b.events[i].key, r.events[i].key);
  }
  ASSERT_EQ(b.hashes.size(), r.hashes.size());
  for (size_t i = 0; i < r.hashes.size(); ++i) EXPECT_EQ(b.hashes[i].values, r.hashes[i].values);
  EXPECT_EQ(b.frames, r.frames);
  EXPECT_EQ(b.shownFrom, r.shownFrom);
}

TEST(Replay, BrokenFilesGiveAMessageNamingTheLine) {
  const std::string head = "nebula-flock-replay 1\nseed 1\nhashes a b\n";
  struct Case {
    std::string text;
    const char* mentions;
  };
  // Except where the end itself is tested, a case that starts with head closes with a frames line,
  // so it is not refused as cut short instead. 1e30 fits a float and is still refused, so the
  // reader bounds size as well; the 17 hexadecimal digits are one more than 64 bits hold.
  const Case cases[] = {
      {"", "empty"},
      {"hello\n", "not a replay"},
      {"nebula-flock-replay 2\n", "version '2'"},
      {"nebula-flock-replay 1\nhashes a\nframes 1\n", "no seed"},
      {"nebula-flock-replay 1\nseed 1\nframes 1\n", "no hashes line"},
      {head, "cut short"},
      {head + "p 5 1 2\np 4 1 2\nframes 9\n", "line 5: frame 4 goes back"},
      {head + "h 5 1 2\np 5 1 2\nframes 9\n", "already has hashes"},
      {head + "p 5 nan 2\nframes 9\n", "finite"},
      {head + "p 5 1e30 2\nframes 9\n", "finite"},
      {head + "p -5 1 2\nframes 9\n", "whole number"},
      {head + "p 5 1\nframes 9\n", "frame, x and y"},
      {head + "kd 5 9999\nframes 9\n", "known key"},
      {head + "h 5 1\nframes 9\n", "2 values"},
      {head + "h 5 1 zz\nframes 9\n", "hexadecimal"},
      {head + "h 5 1 12345678901234567\nframes 9\n", "hexadecimal"},
      {head + "store coin 99999999999\nframes 9\n", "32-bit"},
      {head + "arg %4\nframes 9\n", "escape"},
      {head + "p 50 1 2\nframes 9\n", "less than the last frame"},
      {head + "frames 9\nseed 2\n", "after the frames line"},
      {head + "hashes c\nframes 9\n", "named twice"},
      {head + "bogus\nframes 9\n", "unknown line 'bogus'"},
      {"nebula-flock-replay 1\nseed 1\nh 1 2\nframes 9\n", "before the hashes line"},
      {head + "start\nh 5 1 2\nframes 9\n", "start needs the frame"},
      {head + "start 7\nh 5 1 2\nframes 6\n", "starts showing at frame 7, past its end"},
  };
  for (const Case& c : cases) {
    Engine::ReplayOrError r = Engine::ParseReplay(c.text);
    EXPECT_FALSE(r.replay) << c.text;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.text << " -> " << r.error;
  }
}

// Cut, flipped and spliced copies of a good file: each one reads or is refused, never crashes.
TEST(Replay, DamagedCopiesNeverCrashTheReader) {
  const std::string good = Engine::FormatReplay(Sample());
  // A fixed start makes the damage repeatable, so a failing copy turns up again on the next run.
  uint64_t state = 7;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of a generator that wraps at a power of two repeat after short periods, so the
    // high ones are used.
    return static_cast<size_t>(state >> 33);
  };
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = good;
    switch (i % 3) {
      case 0:
        // The remainder is below the size, so a cut loses at least one byte and may leave an empty
        // text.
        text.resize(next() % text.size());
        break;
      case 1:
        for (int k = 0; k < 4; ++k) text[next() % text.size()] = static_cast<char>(next() % 256);
        break;
      default:
        // Copies up to 39 bytes of the good text into a random place, which gives lines that are
        // well formed but repeated or out of order.
        text.insert(next() % text.size(), good.substr(next() % good.size(), next() % 40));
        break;
    }
    Engine::ReplayOrError r = Engine::ParseReplay(text);
    // Exactly one of the two holds: a replay with no error, or an error with no replay.
    EXPECT_NE(r.replay.has_value(), !r.error.empty());
    if (!r.replay) ++refused;
  }
  // Only 1000 of the copies are cuts, so passing takes refusals among the overwritten or spliced
  // ones too.
  EXPECT_GT(refused, 1000);
}

TEST(Replay, AFullLevelPlayedByThePilotReplaysIdentically) {
  Engine::Log::SetQuiet(true);
  Engine::Replay recorded = RecordLevel(2, 4);
  ASSERT_GT(recorded.events.size(), 100u);
  // One hash row per frame is what lets the changed replay below be pinned to a single frame.
  ASSERT_EQ(recorded.hashes.size(), recorded.frames);
  EXPECT_EQ(recorded.store, (std::vector<std::pair<std::string, int32_t>>{{"power", 3}}));
  const std::string frames = std::to_string(recorded.frames);
  EXPECT_EQ(Replayed(recorded), "0 replay " + TempFile("check.rep") + ": " + frames + " frames match\n");
  EXPECT_EQ(Replayed(recorded, true),
            "0 replay " + TempFile("check.nfrun") + ": " + frames + " frames match\n");

  // One drag moved a little further: the first frame after it names the ship as different.
  Engine::Replay changed = recorded;
  size_t moved = 0;
  for (size_t i = changed.events.size() / 2; i < changed.events.size(); ++i)
    if (changed.events[i].kind == Engine::ReplayEvent::Kind::Move) {
      changed.events[i].screen.x += 40.0f;
      moved = i;
      break;
    }
  // The search starts at half of more than 100 events, so an index of 0 can only mean that no move
  // was found.
  ASSERT_GT(moved, 0u);
  const std::string result = Replayed(changed);
  EXPECT_EQ(result.substr(0, 2), "1 ") << result;
  // An event stamped with frame f shows in the hashes of frame f + 1: a drag changed at 500 is
  // reported at 501.
  EXPECT_NE(result.find("frame " + std::to_string(changed.events[moved].frame + 1) + " differs in: ship"),
            std::string::npos)
      << result;
}

// A file that cannot be opened gives an empty string and no error, so callers must check for
// emptiness before comparing two files.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Dumps asked for beside --replay are written as the recorded run wrote them, so a scripted
// run can be judged frame by frame and not only by its last picture.
TEST(Replay, DumpsGivenBesideAReplayAreTheRecordedRunsOwn) {
  Engine::Log::SetQuiet(true);
  CommandLine cl = AutoplayOptions(1, 9);
  // With a dump every 200 frames, 450 frames give numbered dumps at 200 and 400, and the one
  // without a number.
  cl.frames = 450;
  cl.record = TempFile("dumped.rep");
  cl.dumpState = TempFile("live.json");
  cl.dumpEvery = 200;
  {
    GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
    session.RunHeadless();
    ASSERT_TRUE(session.Finish());
  }
  const std::string replayed = TempFile("replayed.json");
  testing::internal::CaptureStdout();
  const int status = ReplayFromFile(cl.record, ShippedDataDir(), {}, {replayed, 200});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0) << out;
  for (const char* suffix : {"", "-000200", "-000400"}) {
    const std::string live = TempFile(std::string("live") + suffix + ".json");
    const std::string again = TempFile(std::string("replayed") + suffix + ".json");
    // Without this check, two missing files would compare equal and pass.
    EXPECT_FALSE(FileText(live).empty()) << live;
    EXPECT_EQ(FileText(again), FileText(live)) << again;
    std::filesystem::remove(live);
    std::filesystem::remove(again);
  }

  // A dump that cannot be written fails the replay although every hash matched.
  {
    testsupport::LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReplayFromFile(cl.record, ShippedDataDir(), {}, {"/nonexistent-folder/state.json", 0}), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.Said("/nonexistent-folder/state.json"));
  }
  std::filesystem::remove(cl.record);
}

// Replays from someone else: the recorded options may only set up the run, so none that
// writes a file is obeyed, and a replay with nothing to compare does not pass.
TEST(Replay, HostileReplaysAreRefusedAndWriteNothing) {
  Engine::Log::SetQuiet(true);
  const std::string target = TempFile("written-by-a-replay");
  // Clears a leftover of the same name, so that finding the file later can only mean a replay
  // wrote it.
  std::filesystem::remove(target);
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {"dump-state", {"--dump-state", target}, "--dump-state is not an option a recording carries"},
      {"dump-every", {"--dump-state", target, "--dump-every", "1"}, "--dump-state is not an option"},
      {"record", {"--record", target}, "--record is not an option a recording carries"},
      {"screenshot", {"--screenshot", target}, "--screenshot is not an option a recording carries"},
      {"save-dir", {"--save-dir", target}, "--save-dir is not an option a recording carries"},
      {"inline form", {"--record=" + target}, "--record is not an option a recording carries"},
      {"audio-out", {"--audio-out", target}, "--audio-out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Replay replay = Sample();
    replay.arguments = c.arguments;
    // Both file forms have to be refused alike, so packing a replay as a run file gives its
    // options no way round.
    for (bool compressed : {false, true}) {
      const std::string result = Replayed(replay, compressed);
      EXPECT_EQ(result.substr(0, 2), "1 ") << compressed << result;
      EXPECT_NE(result.find(c.message), std::string::npos) << compressed << result;
      EXPECT_FALSE(std::filesystem::exists(target));
    }
  }

  // Refused before a frame is played: nothing to compare, or a long tail that compares nothing.
  Engine::Replay unchecked = Sample();
  // These options are acceptable, so the refusal has to come from the hashes.
  unchecked.arguments = {"--level", "1"};
  unchecked.hashes.clear();
  Engine::Replay endless = unchecked;
  // The last event is at frame 9 and this lone hash row at 10, so 1000000 - 10 leaves the 999990
  // unchecked frames named in the message.
  endless.hashes = {{10, {7, 8}}};
  endless.frames = Engine::kMaxReplayFrames;
  const std::pair<Engine::Replay, const char*> empty[] = {
      {unchecked, "holds no state hashes: it would check nothing"},
      {endless, "frames 1000000 runs 999990 frames past the last event or hash line"}};
  for (const auto& [replay, message] : empty) {
    SCOPED_TRACE(message);
    const std::string result = Replayed(replay);
    EXPECT_EQ(result.substr(0, 2), "1 ") << result;
    EXPECT_NE(result.find(message), std::string::npos) << result;
  }

  // An argument is shown in the message without the bytes a terminal would obey.
  Engine::Replay escaping = Sample();
  // The first sequence sets a terminal's title and the second clears its screen. They stand where
  // a level number belongs, so the error message has a reason to quote them.
  escaping.arguments = {"--level", "\x1b]0;owned\x07\x1b[2J"};
  const std::string result = Replayed(escaping);
  EXPECT_EQ(result.substr(0, 2), "1 ") << result;
  EXPECT_NE(result.find("recorded options: option --level"), std::string::npos) << result;
  // Looks for either byte, escape or bell, anywhere in the output, not just within the quoted
  // argument.
  EXPECT_EQ(result.find_first_of("\x1b\x07"), std::string::npos) << result;
}
