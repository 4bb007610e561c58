/*
 * Runs one game world in a way that can be recorded and played again. The constructor settles
 * seed, store, day and launch options before the first scene loads; after that OnFrame, subscribed
 * to the world's frames, applies the scenario once, collects state hashes or compares them with a
 * recording's, and keeps the run when a new best appears. RunHeadless, RunReplay or a player's own
 * loop moves the frames, and Finish then writes the requested files. The functions at the end turn
 * a recording's bytes into checked options and a replay, play it through a session and answer with
 * an exit status.
 */
#include "app/GameSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <sstream>

#include "enemies/LoadMap.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRecords.h"
#include "gameplay/LevelRun.h"
#include "gameplay/MapData.h"
#include "gameplay/PlayerController.h"
#include "pilot/Autopilot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixRecorder.h"
#include "platform/audio/Wav.h"
#include "platform/core/GameObject.h"
#include "platform/core/InputFile.h"
#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/engine/RunFile.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SettingsStore.h"
#include "scene/GameScene.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "shell/GameManager.h"

namespace {

constexpr const char* kPilotObject = "Autopilot";

// "state.json" and frame 600 -> "state-000600.json".
std::string NumberedPath(const std::string& path, uint64_t frame) {
  // The dash, at most twenty digits and the closing zero fit in 32 bytes. Six digits keep the
  // files in order when sorted by name up to frame 999999; later numbers just grow longer.
  char number[32];
  std::snprintf(number, sizeof number, "-%06llu", static_cast<unsigned long long>(frame));
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot starts an extension only after the last slash: "out.d/state" at frame 600 becomes
  // "out.d/state-000600", not "out-000600.d/state".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + number;
  return path.substr(0, dot) + number + path.substr(dot);
}

// The options a recording carries, in the form CommandLine::Parse reads back. It is the
// counterpart of NotRecorded: an option that shapes the run belongs here, any other one there. An
// option missing from both would be lost on recording without a message.
std::vector<std::string> Arguments(const CommandLine& cl) {
  std::vector<std::string> args;
  if (cl.autoplay) args.push_back("--autoplay");
  if (cl.dev) args.push_back("--dev");
  if (cl.level > 0) args.insert(args.end(), {"--level", std::to_string(cl.level)});
  if (cl.endless) args.push_back("--endless");
  for (const auto& [key, value] : cl.settings)
    args.insert(args.end(), {"--set", key + "=" + std::to_string(value)});
  if (!cl.start.empty()) args.insert(args.end(), {"--start", cl.start});
  if (cl.date > 0) args.insert(args.end(), {"--date", std::to_string(cl.date)});
  // Written even at their defaults, so a recording does not depend on what the defaults are when
  // it is played.
  args.insert(args.end(), {"--platform", cl.platform, "--ads", cl.ads ? "on" : "off"});
  return args;
}

// The first option of a replay that a recording never writes, as a message; empty when there
// is none. Recorded options only set up the run: none may name a file to write or read.
std::string NotRecorded(const CommandLine& cl) {
  // Options without a "given" mark are compared with a default CommandLine, so one spelled out at
  // its default value, such as "--window 540x960", is not reported; it changes nothing either.
  const CommandLine plain;
  const std::pair<bool, const char*> extras[] = {
      {cl.help, "--help"},
      {cl.version, "--version"},
      {cl.headless, "--headless"},
      {cl.frames != plain.frames, "--frames"},
      {cl.seedGiven, "--seed"},
      {cl.fps != plain.fps, "--fps"},
      {cl.windowWidth != plain.windowWidth || cl.windowHeight != plain.windowHeight, "--window"},
      {!cl.dataDir.empty(), "--data-dir"},
      {!cl.saveDir.empty(), "--save-dir"},
      {!cl.screenshot.empty(), "--screenshot"},
      {cl.continues, "--continues"},
      {!cl.dumpState.empty(), "--dump-state"},
      {cl.dumpEvery != plain.dumpEvery, "--dump-every"},
      {!cl.record.empty(), "--record"},
      {!cl.replay.empty(), "--replay"},
      {!cl.audioOut.empty(), "--audio-out"},
  };
  for (const auto& [given, name] : extras)
    if (given) return std::string(name) + " is not an option a recording carries";
  return {};
}

// This world's in-level screen.
GamePlayManager* Level(Engine::World& world) {
  // nullptr until a GameManager is registered, and also when its gamePlayManager is null or of
  // another type, so callers must test the result.
  GameManager* game = GameManager::Registered(world);
  return game ? dynamic_cast<GamePlayManager*>(game->gamePlayManager) : nullptr;
}

// Today's date in UTC as 20270103.
int TodayUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm_year counts from 1900 and tm_mon from 0: 3 January 2027 is held as 127, 0 and 3 and gives
  // 20270000 + 100 + 3 = 20270103.
  return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

}  // namespace

uint64_t GameSession::FreshSeed() {
  // The clock alone would repeat for two copies started in the same tick.
  const auto ticks =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  std::random_device device;
  // Two 32-bit draws fill the 64 bits, and the mask clears the top one so that the seed stays
  // within what --seed accepts. The line below turns a 0 into 1.
  const uint64_t seed = (ticks ^ (static_cast<uint64_t>(device()) << 32 | device())) & INT64_MAX;
  return seed == 0 ? 1 : seed;
}

// With `expected` the session is a replay, without it a live run. The pointer is kept and read on
// later frames, so the replay must outlive the session.
GameSession::GameSession(const CommandLine& options, std::string dataDir,
                         std::unique_ptr<Engine::SettingsStore> store, const Engine::Replay* expected)
    : options_(options), dataDir_(std::move(dataDir)), expected_(expected) {
  // Without a store the progress lives in memory and ends with the session. The --set values go in
  // before the runtime takes the store, so the game finds them as if saved earlier; a replay
  // brings none, as RecordedRunFromBytes clears them.
  if (!store) store = std::make_unique<Engine::MemoryStore>();
  for (const auto& [key, value] : options_.settings) store->SetInt(key, value);
  Engine::RuntimeOptions ro;
  // A recorded seed comes before --seed, and a fresh one is drawn only when neither is there.
  // seed_ keeps it for the recording and the autopilot.
  seed_ = expected_ ? expected_->seed : (options_.seedGiven ? options_.seed : FreshSeed());
  ro.seed = seed_;
  ro.dataDir = dataDir_;
  ro.platformName = options_.platform;
  ro.store = std::move(store);
#ifndef __EMSCRIPTEN__
  // Only a sound device renders samples; a browser's files would not outlive the page.
  if (!options_.headless) ro.soundCache = Engine::SaveDirectory(options_.saveDir) / "sounds";
#endif
  runtime_ = std::make_unique<Engine::Runtime>(std::move(ro));
  Engine::World& world = runtime_->GetWorld();
  Engine::Services& services = Engine::Services::Of(world);
  services.SetLaunchOption("ads", options_.ads ? "on" : "off");
  services.SetLaunchOption(GameManager::kDevOption, options_.dev ? "on" : "off");
  feed_ = std::make_unique<Engine::InputFeed>(world);

  // The day is part of the run (the daily challenge's seed): a recording carries it.
  if (options_.date <= 0) options_.date = TodayUtc();
  // options_.date now holds a real day, so Arguments() below writes it as --date, and a session
  // that runs past midnight keeps the day it began with.
  services.SetLaunchOption(LevelRecords::kDateOption, std::to_string(options_.date));
  // True only for --record: such a run is hashed on each frame and has no frame limit, unlike one
  // recorded just to keep its best runs.
  recordingAll_ = !options_.record.empty();
  // The run's start as a recording holds it: the store as it is before the first scene loads.
  if (!expected_) {
    recording_.seed = seed_;
    recording_.arguments = Arguments(options_);
    // Only keys the store has are noted, so that a key absent at the start is absent in the replay
    // too, rather than present with a value of 0.
    for (std::string_view key : StateDump::StoreKeyNames())
      if (services.Store().HasKey(key))
        recording_.store.emplace_back(std::string(key), services.Store().GetInt(key));
    recording_.hashNames = StateDump::HashNames();
  }
  if (recordingAll_) StartRecording();
  if (!options_.audioOut.empty()) {
    // Every clip is rendered before the first frame, so the run plays as it does without a mix.
    auto* audio = world.GetSystem<Engine::AudioSystem>();
    // WriteAudio() later looks for this backend by its type, so it has to be in place before the
    // first frame for the mix to be complete.
    audio->SetBackend(std::make_unique<Engine::MixRecorder>());
    audio->Clips().WaitForPrerender();
    std::vector<std::string> arrived;
    audio->Clips().Collect(arrived);
  }
  RegisterScenes(world);
  // The scenes must be registered before one is loaded by name. Input recording, if asked for, has
  // already begun above, so nothing from the first frame on is missed.
  world.LoadScene("Init");
  subscription_ = world.SubscribeFrame([this] { OnFrame(); });
}

// Calling it a second time changes nothing, so --record and KeepRunsIn() can both ask for it.
void GameSession::StartRecording() {
  recordingOn_ = true;
  feed_->SetRecording(&events_);
}

// Meant to be called before the first frame: the recording's start was noted in the constructor,
// and input that arrived before this call would be missing from each kept run.
void GameSession::KeepRunsIn(const std::filesystem::path& saveDir) {
  // A replay keeps nothing: its store is not the player's.
  if (expected_) return;
  runsSaveDir_ = saveDir;
  StartRecording();
  Engine::Services::Of(GetWorld()).SetKeepingRuns(true);
}

GameSession::~GameSession() {
  // The frame callback holds `this`, so it must go before the members it uses do.
  if (runtime_) runtime_->GetWorld().Unsubscribe(subscription_);
}

Engine::World& GameSession::GetWorld() { return runtime_->GetWorld(); }

bool GameSession::LevelExists() const {
  // Level 0 means that no level was asked for, so there is nothing to look up and the answer is
  // true.
  return options_.level <= 0 || Engine::Resources::Exists(Qelto::MapResourcePath(options_.level));
}

// Runs once, from the first frame on which the game scene is up and its GameManager registered.
// Level and endless mode are set before ChangeState, since they decide what the in-level screen is
// to play.
void GameSession::ApplyScenario() {
  scenarioApplied_ = true;
  Engine::World& world = GetWorld();
  GameManager& game = GameManager::Instance(world);
  if (options_.level > 0) game.level = options_.level;
  if (options_.endless) game.isEndless = true;
  if (options_.autoplay) {
    pilot_ = world.CreateObject(kPilotObject)->AddComponent<Autopilot>();
    pilot_->feed = feed_.get();
    pilot_->seed = seed_;
    // Endless mode comes first: with --endless and --continues together the pilot gets the longer
    // list of buttons. Without either, its own default list stands.
    if (options_.endless)
      pilot_->menuButtons = {"btnMoreLive", "btnAgain", "btnRestart", "btnRetry", "btnNext"};
    else if (options_.continues)
      pilot_->menuButtons = {"btnBuyCoin", "btnMoreLive"};  // the continue card lies over the game-over card
    // Played back, the recorded input drives the ship: the pilot only sits where it sat.
    if (expected_) pilot_->SetEnabled(false);
  }
  const std::string& start = options_.start;
  // A named screen beats the shortcuts: "--level 5" alone goes straight into play, while "--level
  // 5 --start map" opens the map with level 5 set. "home" matches no branch below and leaves the
  // game where it starts.
  bool play =
      start == "play" || (start.empty() && (options_.level > 0 || options_.endless || options_.autoplay));
  if (play)
    game.ChangeState(Scene::GAMEPLAY);
  else if (start == "map")
    game.ChangeState(Scene::SELECTLEVEL);
  else if (start == "shop")
    game.ChangeState(Scene::SHOP);
}

// The order of steps matters. The level's start is tracked before a run is kept, because KeepRun()
// stores it, and the frame's hashes are added before KeepRun() writes them out.
void GameSession::OnFrame() {
  Engine::World& world = GetWorld();
  if (!scenarioApplied_ && world.SceneName() == kGameSceneName && GameManager::Registered(world))
    ApplyScenario();
  const uint64_t frame = world.FrameCount();
  if (recordingOn_ && !recordingAll_ && frame > kMaxKeptFrames) {
    // A bounded memory: a session this long keeps no more runs.
    Engine::Log::Info("this session has run " + std::to_string(kMaxKeptFrames) +
                      " frames: its runs are no longer recorded to be kept");
    // The noted start of the run is dropped along with the events, so recording cannot be taken up
    // again in this session. With recordingOn_ false NewBestToKeep() answers false from here on,
    // and a later best is not written from an incomplete recording.
    recordingOn_ = false;
    feed_->SetRecording(nullptr);
    recording_ = {};
    events_.Clear();
    Engine::Services::Of(world).SetKeepingRuns(false);
  }
  if (recordingOn_) TrackLevelStart(frame);
  const bool kept = NewBestToKeep();
  // Hashing the state on each frame is needed only for --record and for a replay. A run that may
  // be kept is hashed once in kKeptHashEvery frames, and also on the frame of a new best, so that
  // the end of the kept file can be checked.
  if (recordingAll_ || expected_ || kept || (recordingOn_ && frame % kKeptHashEvery == 0)) {
    std::vector<uint64_t> hashes = StateDump::Hashes(world);
    if (recordingOn_) recording_.hashes.push_back({frame, hashes});
    if (expected_ && mismatch_.empty()) {
      // A recording may hold hashes for some frames only. With lines for frames 600 and 1200,
      // frame 601 moves on to the second line and nothing is compared until frame 1200.
      while (nextExpected_ < expected_->hashes.size() && expected_->hashes[nextExpected_].frame < frame)
        ++nextExpected_;
      if (nextExpected_ < expected_->hashes.size() && expected_->hashes[nextExpected_].frame == frame) {
        ++checkedFrames_;
        const auto& want = expected_->hashes[nextExpected_].values;
        const auto names = StateDump::HashNames();
        // The names are compared before the values, since values are matched by position:
        // StateDump::Hashes must give one value for each name, in the order of HashNames().
        if (expected_->hashNames != names) {
          mismatch_ = "the recording hashes other parts of the state than this build does";
        } else {
          std::string differs;
          for (size_t i = 0; i < names.size() && i < want.size(); ++i)
            if (want[i] != hashes[i]) differs += (differs.empty() ? "" : ", ") + names[i];
          if (!differs.empty()) mismatch_ = "frame " + std::to_string(frame) + " differs in: " + differs;
        }
        // Only the first mismatch is kept, as `mismatch_` is empty no longer, and what follows a
        // divergence would differ anyway. The replay loops stop on it too.
        if (!mismatch_.empty()) Engine::Services::Of(world).RequestQuit();
      }
    }
  }
  if (kept) KeepRun();
  // After the first dump that fails the rest would fail alike: one message, and the exit
  // status says so.
  if (options_.dumpEvery > 0 && !periodicDumpFailed_ &&
      frame % static_cast<uint64_t>(options_.dumpEvery) == 0)
    periodicDumpFailed_ = !StateDump::Write(world, NumberedPath(options_.dumpState, frame));
}

// One file for each level and one for endless mode, so a newer best takes the place of the older:
// level 5 is "runs/level5.rep", level 0 "runs/endless.rep".
std::filesystem::path GameSession::RunPath(const std::filesystem::path& saveDir, int level) {
  return saveDir / "runs" /
         (level > 0 ? "level" + std::to_string(level) + ".rep" : std::string("endless.rep"));
}

// Only compares the count of bests with the last one handled; KeepRun() marks it as seen. Until
// then it stays true, so each true answer must be followed by KeepRun().
bool GameSession::NewBestToKeep() {
  return recordingOn_ && !runsSaveDir_.empty() &&
         LevelRecords::LastNewBest(GetWorld()).count != newBestsSeen_;
}

// NF_EXPORT_DIR comes first, then a folder in the home directory, then one below the current
// directory. A variable set to an empty text counts as not set.
std::filesystem::path GameSession::ExportFolder() {
  if (const char* dir = std::getenv("NF_EXPORT_DIR"); dir && *dir) return dir;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / "Nebula Flock runs";
  return "Nebula Flock runs";
}

std::filesystem::path GameSession::ExportRun(const std::filesystem::path& kept) {
  // The kept file is read as untrusted as any other: it lies in a folder others may write.
  Engine::InputFile::Result text = Engine::InputFile::Read(kept, Engine::kMaxReplayBytes);
  // "level5.rep" is exported as "level5.nfrun", the ending by which the command line knows a run
  // to watch.
  const std::filesystem::path to = ExportFolder() / (kept.stem().string() + ".nfrun");
  std::error_code ec;
  // The error is not looked at here: if the folder could not be made, the write below fails and
  // its message is the one reported.
  std::filesystem::create_directories(to.parent_path(), ec);
  // A failed read is carried on as a RunText with no text and the read's error, so that reading,
  // unpacking and writing all end in the one message below. An empty path tells the caller that
  // the export failed.
  Engine::RunText run = text ? Engine::RunFileText(std::move(*text.bytes)) : Engine::RunText{{}, text.error};
  const std::string problem =
      run.text ? Engine::OutputFile::Write(to, Engine::RunFileBytes(*run.text)) : run.error;
  if (!problem.empty()) {
    Engine::Log::Error("cannot export the run '" + kept.string() + "' to " + to.string() + ": " + problem);
    return {};
  }
  Engine::Log::Info("run exported to " + to.string() + " (watch it with: nebula-flock '" + to.string() +
                    "')");
  return to;
}

// Finds starts by comparing this frame with the one before, so it must run on each recorded frame.
void GameSession::TrackLevelStart(uint64_t frame) {
  Engine::World& world = GetWorld();
  GameManager* game = GameManager::Registered(world);
  if (!game) return;
  const StateGame state = LevelRun::Of(world).state;
  const bool inPlay = game->scene == Scene::GAMEPLAY;
  // A level starts when the in-level screen opens, and again when it loads a level (the next
  // one, or the same restarted); endless mode's next level goes on the same run.
  const bool loads = state == StateGame::LOADING && lastLevelState_ != StateGame::LOADING &&
                     !(game->isEndless && lastLevelState_ == StateGame::NEXTLEVEL);
  // Only the change counts, not the state: if LOADING lasts from frame 300 to 320, levelStart_ is
  // 300 and stays there.
  if ((inPlay && !wasInPlay_) || (inPlay && loads)) levelStart_ = frame;
  wasInPlay_ = inPlay;
  lastLevelState_ = state;
}

// Writes the whole session up to now, not just the level, because a replay can reach the level
// only by playing everything before it. shownFrom tells a viewer where the level begins.
void GameSession::KeepRun() {
  const LevelRecords::Notice& best = LevelRecords::LastNewBest(GetWorld());
  // Marked as seen before writing, so a failed write is reported once and not tried again on each
  // following frame.
  newBestsSeen_ = best.count;
  recording_.frames = GetWorld().FrameCount();
  recording_.shownFrom = std::min(levelStart_, recording_.frames);
  const std::filesystem::path path = RunPath(runsSaveDir_, best.level);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::string problem = Engine::OutputFile::Replace(path, Engine::FormatReplay(Recording()));
  if (!problem.empty())
    Engine::Log::Error("best run: cannot write '" + path.string() + "': " + problem);
  else if (onRunKept_)
    onRunKept_(path);
}

// Returns a copy with the events joined in, and leaves the session's own parts as they are, so
// recording goes on after a run is kept.
Engine::Replay GameSession::Recording() const {
  Engine::Replay run = recording_;
  run.events = events_.Events();
  return run;
}

size_t GameSession::RecordingBytes() const {
  // Counts capacity rather than size, as that is the memory held, for the parts that grow with the
  // frames: the events, the table of hashes and each line's own values.
  size_t bytes = events_.Bytes() + recording_.hashes.capacity() * sizeof(Engine::Replay::FrameHashes);
  for (const auto& line : recording_.hashes) bytes += line.values.capacity() * sizeof(uint64_t);
  return bytes;
}

// Only a run with a pilot ends by itself. After a win it waits until the in-level screen has
// finished its winning sequence, or is gone.
bool GameSession::RunOver() const {
  if (!pilot_) return false;
  Engine::World& world = runtime_->GetWorld();
  if (pilot_->GetStats().levelsWon > 0) {
    GamePlayManager* g = Level(world);
    return !g || !g->WinRunning();
  }
  if (options_.endless || LevelRun::Of(world).state != StateGame::GAMEOVER) {
    // Leaving the game-over state, as after a bought continue, restarts the wait; 0 stands for "no
    // game over being timed".
    gameOverSince_ = 0;
    return false;
  }
  // A pilot that may continue has a while to buy one; a game over that lasts is the end.
  const uint64_t frame = world.FrameCount();
  if (gameOverSince_ == 0) gameOverSince_ = frame;
  // Without --continues a game over ends the run at once. With it, a game over first seen at frame
  // 1000 ends the run only after frame 1000 + kContinueFrames.
  return !options_.continues || frame - gameOverSince_ > kContinueFrames;
}

void GameSession::RunHeadless() {
  constexpr int kDefaultFrames = 600;
  Engine::World& world = GetWorld();
  Engine::Services& services = Engine::Services::Of(world);
  // --frames decides when given; otherwise a pilot gets the larger limit, so that a run it can
  // neither win nor lose still ends. Quitting and RunOver() may stop the loop earlier.
  int frames = options_.frames > 0 ? options_.frames
               : options_.autoplay ? kAutoplayMaxFrames
                                   : kDefaultFrames;
  for (int i = 0; i < frames && !services.QuitRequested() && !RunOver(); ++i) world.Frame();
}

bool GameSession::RunReplay() {
  PlayUnseenTo(expected_->frames);
  return mismatch_.empty();
}

// Needs a replay. The limit is cut to the recording's length, so a shownFrom beyond the end cannot
// run past it, and a mismatch stops the loop. Each frame's input is fed before the frame runs.
void GameSession::PlayUnseenTo(uint64_t frame) {
  Engine::World& world = GetWorld();
  while (world.FrameCount() < std::min(frame, expected_->frames) && mismatch_.empty()) {
    FeedReplayFrame();
    world.Frame();
  }
}

void GameSession::FeedReplayFrame() {
  Engine::World& world = GetWorld();
  if (world.FrameCount() >= expected_->frames || !mismatch_.empty()) {
    Engine::Services::Of(world).RequestQuit();
    return;
  }
  const auto& events = expected_->events;
  // Relies on events sorted by frame. With events at frames 5, 5 and 8, a count of 5 feeds the
  // first two and leaves the third waiting in nextEvent_.
  while (nextEvent_ < events.size() && events[nextEvent_].frame <= world.FrameCount())
    feed_->Feed(events[nextEvent_++]);
}

bool GameSession::WriteAudio() const {
  if (options_.audioOut.empty()) return true;
  auto* audio = runtime_->GetWorld().GetSystem<Engine::AudioSystem>();
  // The cast gives nullptr when the constructor did not install a MixRecorder, and the request
  // then counts as failed.
  auto* mix = audio ? dynamic_cast<const Engine::MixRecorder*>(&audio->Backend()) : nullptr;
  if (!mix) return false;
  const Engine::Mixer::Ends& ends = mix->Bus().VoiceEnds();
  char notes[96];
  // This short line of figures on voice ends is passed to the WAV writer along with the samples.
  std::snprintf(notes, sizeof notes, "voice-ends %zu above-40dBFS %zu loudest %.3g\n", ends.count, ends.above,
                static_cast<double>(ends.loudest));
  const std::vector<uint8_t> bytes = Engine::FloatWavBytes(mix->Samples(), Engine::Mixer::kSampleRate, notes);
  const std::string problem = Engine::OutputFile::Write(
      options_.audioOut, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (problem.empty()) return true;
  Engine::Log::Error(options_.audioOut + ": cannot write the mix: " + problem);
  return false;
}

bool GameSession::Finish() {
  // A best made in the last frame run.
  if (NewBestToKeep()) KeepRun();
  // WriteAudio() stands first so that it runs even when a periodic dump has failed. The dump below
  // is likewise written before `ok` is looked at: one failure does not cost the other files, only
  // the result.
  bool ok = WriteAudio() && !periodicDumpFailed_;
  Engine::World& world = GetWorld();
  if (!options_.dumpState.empty()) ok = StateDump::Write(world, options_.dumpState) && ok;
  if (recordingAll_) {
    // The length is known only now, and a replay plays this many frames.
    recording_.frames = world.FrameCount();
    const std::string problem = Engine::OutputFile::Write(options_.record, Engine::FormatReplay(Recording()));
    if (!problem.empty()) {
      Engine::Log::Error("recording: cannot write '" + options_.record + "': " + problem);
      ok = false;
    }
  }
  return ok;
}

std::string GameSession::PilotSummary() const {
  if (!pilot_) return {};
  const Autopilot::Stats& s = pilot_->GetStats();
  Engine::World& world = runtime_->GetWorld();
  const LevelRun& run = LevelRun::Of(world);
  // A win counts before the present state, so a run that won a level is "won" even if a game over
  // follows.
  std::string outcome = s.levelsWon > 0 ? "won" : run.state == StateGame::GAMEOVER ? "lost" : "unfinished";
  std::ostringstream line;
  if (options_.endless)  // endless mode chains levels past the one the game manager started
    line << "autoplay: endless, reached level " << run.idMap << ", ";
  else
    line << "autoplay: level " << GameManager::Instance(world).level << " " << outcome << ", ";
  line << s.deaths << " deaths, " << s.rockets << " rockets, " << s.slowMotions << " slow motions, "
       << world.FrameCount() << " frames";
  if (GamePlayManager* g = Level(world)) line << ", score " << g->score;
  return line.str();
}

std::optional<RecordedRun> RecordedRunFromBytes(const std::string& path, std::string bytes,
                                                std::string& error) {
  Engine::ReplayOrError parsed = Engine::ParseRunFile(std::move(bytes));
  if (!parsed.replay) {
    error = path + ": " + parsed.error;
    return std::nullopt;
  }
  std::string problem;
  auto options = CommandLine::Parse(parsed.replay->arguments, problem);
  // On a failed parse `problem` already holds Parse's message; on a good one it takes
  // NotRecorded's, which is empty when all is well. Both cases then share one error.
  if (options) problem = NotRecorded(*options);
  if (!options || !problem.empty()) {
    // The message can quote text from the file, so it goes through PrintableReplayText before
    // anyone prints it.
    error = path + ": recorded options: " + Engine::PrintableReplayText(problem);
    return std::nullopt;
  }
  options->settings.clear();  // already in the recorded store
  return RecordedRun{std::move(*options), std::move(*parsed.replay)};
}

std::optional<RecordedRun> ReadRecordedRun(const std::string& path, std::string& error) {
  Engine::InputFile::Result text = Engine::InputFile::Read(path, Engine::kMaxReplayBytes);
  if (!text) {
    error = "cannot read replay '" + path + "': " + text.error;
    return std::nullopt;
  }
  return RecordedRunFromBytes(path, std::move(*text.bytes), error);
}

// Each call fills a new store in memory, so a replay starts from the recorded values and leaves
// the player's own progress alone.
std::unique_ptr<Engine::SettingsStore> RecordedRun::Store() const {
  auto store = std::make_unique<Engine::MemoryStore>();
  for (const auto& [key, value] : replay.store) store->SetInt(key, value);
  return store;
}

int ReplayFromFile(const std::string& path, const std::string& dataDir,
                   const std::function<bool(Engine::World&)>& atEnd, const ReplayDumps& dumps,
                   const ReplayPlayer& player) {
  Engine::InputFile::Result text = Engine::InputFile::Read(path, Engine::kMaxReplayBytes);
  if (!text) {
    std::fprintf(stderr, "nebula-flock: cannot read replay '%s': %s\n", path.c_str(), text.error.c_str());
    return 1;
  }
  return ReplayFromBytes(path, std::move(*text.bytes), dataDir, atEnd, dumps, player);
}

// Plays a recording to its end, or as long as `player` shows it, and returns the exit status: 0
// when what was played matched, 1 for any failure.
int ReplayFromBytes(const std::string& path, std::string bytes, const std::string& dataDir,
                    const std::function<bool(Engine::World&)>& atEnd, const ReplayDumps& dumps,
                    const ReplayPlayer& player) {
  std::string error;
  std::optional<RecordedRun> run = RecordedRunFromBytes(path, std::move(bytes), error);
  if (!run) {
    std::fprintf(stderr, "nebula-flock: %s\n", error.c_str());
    return 1;
  }
  CommandLine& options = run->options;
  // Points into `run`, which is declared before the session and so is destroyed after it.
  const Engine::Replay* recorded = &run->replay;
  options.headless = !player;
  // Output files come from the caller alone; RecordedRunFromBytes has refused a recording that
  // names any. All this must be set before the session is made, as it keeps its own copy of the
  // options.
  options.audioOut = dumps.audioOut;
  options.dumpState = dumps.dumpState;
  options.dumpEvery = dumps.dumpEvery;
  GameSession session(options, dataDir, run->Store(), recorded);
  // A viewer sees the run from where it is shown (a kept run: its level's start).
  if (player) session.PlayUnseenTo(recorded->shownFrom);
  const bool shown = !player || player(session);
  const bool matched = player ? session.Mismatch().empty() : session.RunReplay();
  // Finish() and then atEnd come first in their conditions, so both run even when the viewer or an
  // earlier step has failed.
  const bool dumped = session.Finish() && shown;
  const bool ended = (!atEnd || atEnd(session.GetWorld())) && dumped;
  if (!matched) {
    std::fprintf(stderr,
                 "nebula-flock: replay %s: %s: this build of the game no longer plays that run the same "
                 "way (it was recorded by another), so it stops there\n",
                 path.c_str(), session.Mismatch().c_str());
    return 1;
  }
  if (!ended) return 1;
  const auto frames = static_cast<unsigned long long>(session.GetWorld().FrameCount());
  const auto checked = static_cast<unsigned long long>(session.CheckedFrames());
  // Reached when a viewer stops early: what was played has matched so far, so the status is still
  // 0.
  if (frames < recorded->frames) {
    std::printf("replay %s: stopped after %llu of %llu frames, the %llu with hashes match\n", path.c_str(),
                frames, static_cast<unsigned long long>(recorded->frames), checked);
    return 0;
  }
  const auto played = frames;
  if (checked == 0) {
    std::fprintf(
        stderr,
        "nebula-flock: replay %s: %llu frames played, but it holds no state hashes: nothing was checked\n",
        path.c_str(), played);
    return 1;
  }
  // Equal when the recording has hashes for each frame, as --record writes them; a kept run has
  // them for some frames only and gets the second message.
  if (checked == played)
    std::printf("replay %s: %llu frames match\n", path.c_str(), played);
  else
    std::printf("replay %s: %llu frames played, the %llu with hashes match\n", path.c_str(), played, checked);
  return 0;
}
