#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "gameplay/StateGame.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Replay.h"

namespace Engine {
class Runtime;
class SettingsStore;
class World;
}  // namespace Engine

class Autopilot;

// One run of the game as the command line asks for it: the world, the settings seeded with
// --set, the scenario (--level, --endless, --start) applied as soon as scene "Game" is up,
// the autopilot, state dumps, and the recording or the check of a replay. Every per-frame
// step runs in a frame subscription, so the native window and the headless loop do the same.
class GameSession {
 public:
  // Longest headless autopilot run without --frames: 20 minutes of frames.
  static constexpr int kAutoplayMaxFrames = 20 * 60 * 60;

  // `expected`: the recording being replayed (its input is fed, its hashes checked), or null.
  GameSession(const CommandLine& options, std::string dataDir, std::unique_ptr<Engine::SettingsStore> store,
              const Engine::Replay* expected = nullptr);
  ~GameSession();

  Engine::World& GetWorld();
  // The one way input reaches the game, recorded as the session records.
  Engine::InputFeed& Feed() { return *feed_; }
  // The seed of the run: --seed, a recording's, or else a fresh one for every launch (at
  // most INT64_MAX, so that --seed takes it back).
  uint64_t Seed() const { return seed_; }
  static uint64_t FreshSeed();
  // Whether --level names a level file that exists.
  bool LevelExists() const;

  // Runs headless frames until --frames (autopilot without it: kAutoplayMaxFrames), the quit
  // request, or, with the autopilot, the end of the run: the level won or lost, or every
  // level played in endless mode.
  void RunHeadless();
  // Feeds the recording's input frame by frame and stops at the first frame whose hashes
  // differ. True when every frame matched; else `Mismatch()` says where and what.
  bool RunReplay();
  // Plays the replay unseen up to `frame` (or its end, or a difference): where a viewer starts
  // showing it.
  void PlayUnseenTo(uint64_t frame);
  // One step of a replay shown in a window, before each world frame: the recording's input
  // for the frame; at its end or at a difference, the quit request.
  void FeedReplayFrame();
  const std::string& Mismatch() const { return mismatch_; }
  // How many frames of the replay had hashes to compare.
  uint64_t CheckedFrames() const { return checkedFrames_; }

  // Writes the state dump and the recording, as asked. False when a file could not be written,
  // a periodic dump included.
  bool Finish();

  // The run recorded so far, its input events included.
  Engine::Replay Recording() const;
  // The memory the recording holds: its input events and its hash lines.
  size_t RecordingBytes() const;
  // Records the run from its first frame on (call before it) and keeps a new best's run in
  // `saveDir`'s "runs" folder.
  void KeepRunsIn(const std::filesystem::path& saveDir);
  // Where the best runs are kept: one file a level ("level3.rep"), "endless.rep" for endless.
  static std::filesystem::path RunPath(const std::filesystem::path& saveDir, int level);
  // Called with the file after a new best's run is written (the web page copies it to the
  // browser's storage).
  void OnRunKept(std::function<void(const std::filesystem::path&)> kept) { onRunKept_ = std::move(kept); }
  // Where EXPORT writes a kept run as a .nfrun file: $NF_EXPORT_DIR, else "Nebula Flock runs" in
  // the home folder (else the working directory).
  static std::filesystem::path ExportFolder();
  // Copies a kept run there as "<its name>.nfrun", with a line in the log on where; the path
  // written, or empty when it could not be (the log says why).
  static std::filesystem::path ExportRun(const std::filesystem::path& kept);
  // Frames a session records for its kept runs (an hour: a person dragging all along holds
  // under 800 KB of input); past them no run is kept.
  static constexpr uint64_t kMaxKeptFrames = 60 * 60 * 60;
  // Without --record the state is hashed every so many frames (and at a kept run's end): a
  // hash costs about as much as the frames between (every 30 frames headless play ran 1.5x
  // slower), and a replay that strays is still told within 5 s of play.
  static constexpr uint64_t kKeptHashEvery = 300;
  const Autopilot* Pilot() const { return pilot_; }
  // One line on how the autopilot did ("level 3 won, 0 deaths, ...").
  std::string PilotSummary() const;

 private:
  // Writes the mix of the run to --audio-out, when asked; false (the file and the reason named)
  // when it cannot be written.
  bool WriteAudio() const;
  void OnFrame();
  void ApplyScenario();
  bool RunOver() const;
  // Whether the game made a new best that is not kept yet.
  bool NewBestToKeep();
  // Writes the run so far as the new best's run.
  void KeepRun();
  void StartRecording();
  // Notes the frame a level (or an endless run) begins at: a kept run is shown from there.
  void TrackLevelStart(uint64_t frame);

  CommandLine options_;
  uint64_t seed_ = 1;
  static constexpr uint64_t kContinueFrames = 600;
  mutable uint64_t gameOverSince_ = 0;  // the frame the current game over began, 0: none
  std::string dataDir_;
  const Engine::Replay* expected_;
  std::unique_ptr<Engine::Runtime> runtime_;
  std::unique_ptr<Engine::InputFeed> feed_;
  Engine::Replay recording_;  // all but its events, which are kept compact in events_
  Engine::EventLog events_;
  Autopilot* pilot_ = nullptr;
  bool scenarioApplied_ = false;
  size_t nextExpected_ = 0;
  size_t nextEvent_ = 0;
  uint64_t checkedFrames_ = 0;
  bool periodicDumpFailed_ = false;
  std::string mismatch_;
  uint64_t subscription_ = 0;
  bool recordingAll_ = false;  // hashes every frame (--record); else only for kept runs
  bool recordingOn_ = false;
  std::filesystem::path runsSaveDir_;  // empty: no run is kept
  unsigned newBestsSeen_ = 0;
  std::function<void(const std::filesystem::path&)> onRunKept_;
  uint64_t levelStart_ = 0;
  bool wasInPlay_ = false;  // the in-level screen was up at the last frame
  StateGame lastLevelState_ = StateGame::LOADING;
};

// The state dumps a replay writes: given on the command line beside --replay, never read from
// the file.
struct ReplayDumps {
  std::string dumpState;
  int dumpEvery = 0;
  std::string audioOut{};
};

// A recording read and checked as --replay takes it: its options (with no --set: the store
// holds them) and its frames.
struct RecordedRun {
  CommandLine options;
  Engine::Replay replay;
  // The settings store the run began with.
  std::unique_ptr<Engine::SettingsStore> Store() const;
};
// Checks a run given as bytes (a run file or a plain replay text, see RunFile.h; untrusted): its
// form, and only the options a recording writes (no file it could make the game write, no other
// data). Else nothing, and `error` says why, naming it `path`.
std::optional<RecordedRun> RecordedRunFromBytes(const std::string& path, std::string bytes,
                                                std::string& error);
// The same for a file, read with the same bound.
std::optional<RecordedRun> ReadRecordedRun(const std::string& path, std::string& error);

// Plays a replay's session some other way than headless (in a window); false when it failed.
using ReplayPlayer = std::function<bool(GameSession&)>;

// The whole --replay run: reads the file with ReadRecordedRun, replays it headless (or with
// `player`) and prints the outcome; writes `dumps` as a live run would; then `atEnd` (when given)
// sees the last frame's world, a screenshot for one. Exit status: 0 every recorded hash matched and
// the dumps and `atEnd` succeeded, 1 a difference, an unreadable or refused file, a file with no
// hashes to check, a dump that could not be written, or `atEnd` failed.
int ReplayFromFile(const std::string& path, const std::string& dataDir,
                   const std::function<bool(Engine::World&)>& atEnd = {}, const ReplayDumps& dumps = {},
                   const ReplayPlayer& player = {});
// The same for a run given as bytes (a run file or a plain replay text, see RunFile.h), named
// `path` in the messages: what the page calls with a run it was given.
int ReplayFromBytes(const std::string& path, std::string bytes, const std::string& dataDir,
                    const std::function<bool(Engine::World&)>& atEnd = {}, const ReplayDumps& dumps = {},
                    const ReplayPlayer& player = {});
