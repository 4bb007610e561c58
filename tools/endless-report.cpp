// Plays endless mode under the autopilot with continues (a balance that never runs out) for a
// fixed number of frames on several seeds, and finds the stalls: stretches of game time in
// which neither the score, the wave nor the level changed. A run ends early when the last
// level is won. Each run is a child process.
//
//   endless-report [--seeds 40] [--first-seed 901] [--frames 300000] [--stall-minutes 5]
//                  [--jobs 6] [--data-dir DIR]
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/PlayerShip.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Services.h"
#include "tools/LevelRuns.h"

namespace {

struct Options {
  int seeds = 40;
  uint64_t firstSeed = 901;
  long frames = 300000;
  double stallMinutes = 5.0;
  int jobs = 6;
  std::string dataDir;
};

// The parent sets seed and ok; the other fields travel from the child as text, written by
// PlayEndless and read back by main in the same order.
struct Run {
  uint64_t seed = 0;
  int level = 0;  // where it ended
  int wave = 0;
  int score = 0;
  double longest = 0.0;  // game seconds of the longest stretch without a change
  int stallLevel = 0;    // where that stretch was
  int stallWave = 0;
  uint64_t stallFrom = 0;             // its first frame
  double stallX = 0.0, stallY = 0.0;  // the ship at its end
  bool finished = false;              // every level played
  bool ok = false;
};

std::string Usage() {
  return "usage: endless-report [--seeds N] [--first-seed S] [--frames N] [--stall-minutes M] [--jobs J]\n"
         "                      [--data-dir DIR]\n";
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(Usage().c_str(), stdout);
      std::exit(0);
    }
    const bool known = a == "--seeds" || a == "--first-seed" || a == "--frames" || a == "--stall-minutes" ||
                       a == "--jobs" || a == "--data-dir";
    if (!known) return (error = "unknown option '" + a + "'"), false;
    if (i + 1 >= argc) return (error = "option " + a + " needs a value"), false;
    const std::string v = argv[++i];
    char* end = nullptr;
    if (a == "--data-dir") {
      o.dataDir = v;
    } else if (a == "--stall-minutes") {
      o.stallMinutes = std::strtod(v.c_str(), &end);
      // The comparison is negated so that NaN fails as well. There is no upper limit: a value
      // longer than the run just leaves no stretch marked as a stall.
      if (*end || !(o.stallMinutes > 0.0)) return (error = "bad --stall-minutes '" + v + "'"), false;
    } else {
      long n = std::strtol(v.c_str(), &end, 10);
      // One limit serves frames as well as the smaller counts; 100000000 still fits the int casts
      // below.
      if (*end || n < 1 || n > 100000000) return (error = "bad " + a + " '" + v + "'"), false;
      if (a == "--seeds") o.seeds = static_cast<int>(n);
      if (a == "--first-seed") o.firstSeed = static_cast<uint64_t>(n);
      if (a == "--frames") o.frames = n;
      if (a == "--jobs") o.jobs = static_cast<int>(n);
    }
  }
  return true;
}

// Steps the world itself, one frame at a time, instead of calling RunHeadless as PlayLevel does,
// so that it can compare the state after each frame.
std::string PlayEndless(uint64_t seed, const Options& o, const std::string& dataDir) {
  Engine::Log::SetQuiet(true);
  CommandLine cl = CommandLine::Autoplay(0, seed);
  cl.continues = true;
  // A billion still fits an int, whose top is 2147483647.
  cl.settings = {{std::string(StoreKeys::kCoin), 1000000000}};
  GameSession session(cl, dataDir, std::make_unique<Engine::MemoryStore>());
  Engine::World& world = session.GetWorld();
  Run r;
  double changed = 0.0;
  uint64_t changedFrame = 0;
  // With -1 here a first score of 0 already differs, so the first frame opens the first stretch.
  int lastScore = -1, lastWave = -1, lastLevel = -1;
  for (long i = 0; i < o.frames && !Engine::Services::Of(world).QuitRequested(); ++i) {
    world.Frame();
    GameManager* game = GameManager::Registered(world);
    // Without a GamePlayManager the score counts as 0; the wave and level are still compared.
    auto* play = game ? dynamic_cast<GamePlayManager*>(game->gamePlayManager) : nullptr;
    const LevelRun& run = LevelRun::Of(world);
    const int score = play ? play->score : 0;
    if (score != lastScore || run.currentWave != lastWave || run.idMap != lastLevel) {
      changed = world.Time();
      changedFrame = world.FrameCount();
      lastScore = score;
      lastWave = run.currentWave;
      lastLevel = run.idMap;
    }
    // The record grows frame by frame while a stretch outlasts it, so one still open when the run
    // ends counts too. With changes at 10, 70 and 100 s it climbs to just under 60 in the first
    // stretch, and the 30 s one leaves it alone.
    if (world.Time() - changed > r.longest) {
      r.longest = world.Time() - changed;
      r.stallLevel = run.idMap;
      r.stallWave = run.currentWave;
      r.stallFrom = changedFrame;
      // Without a ship the last position noted stays.
      if (play && play->ship) {
        r.stallX = play->ship->Body().transform.Position().x;
        r.stallY = play->ship->Body().transform.Position().y;
      }
    }
    r.level = run.idMap;
    r.wave = run.currentWave;
    r.score = score;
    // The last level won: endless play is over.
    if (const Autopilot* pilot = session.Pilot();
        pilot && pilot->GetStats().levelsWon > 0 && play && !play->WinRunning()) {
      // A counted win is not enough: the frames go on until WinRunning is false as well.
      r.finished = true;
      break;
    }
  }
  // The order must match the reading in main. Numbers with a fraction keep six significant digits,
  // so 1234.567 s travels as 1234.57, and finished is written as 1 or 0.
  std::ostringstream out;
  out << r.level << ' ' << r.wave << ' ' << r.score << ' ' << r.longest << ' ' << r.stallLevel << ' '
      << r.stallWave << ' ' << r.stallFrom << ' ' << r.stallX << ' ' << r.stallY << ' ' << r.finished;
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) {
    std::fprintf(stderr, "endless-report: %s\n%s", error.c_str(), Usage().c_str());
    return 2;
  }
  const std::string dataDir = LevelRuns::FindDataDir(o.dataDir);
  std::vector<Run> runs(static_cast<size_t>(o.seeds));
  LevelRuns::Children children(o.jobs);
  size_t next = 0;
  while (next < runs.size() || !children.Empty()) {
    while (next < runs.size() && !children.Full()) {
      // Seeds are consecutive: with the defaults run 0 plays 901 and run 39 plays 940.
      runs[next].seed = o.firstSeed + next;
      const uint64_t seed = runs[next].seed;
      children.Start(next++, [&] { return PlayEndless(seed, o, dataDir); });
    }
    LevelRuns::Children::Done done = children.Wait();
    Run& r = runs[done.id];
    std::istringstream in(done.line);
    // A failed child's line is not read at all, and a field that is missing or malformed makes the
    // whole chain false.
    r.ok = done.ok && static_cast<bool>(in >> r.level >> r.wave >> r.score >> r.longest >> r.stallLevel >>
                                        r.stallWave >> r.stallFrom >> r.stallX >> r.stallY >> r.finished);
    if (!r.ok)
      std::fprintf(stderr, "endless-report: seed %llu: the run crashed\n",
                   static_cast<unsigned long long>(r.seed));
  }
  std::printf(
      "Endless with continues, %d seeds from %llu, %ld frames each; a stall: %.1f minutes of game time "
      "without a change of score, wave or level\n\n",
      o.seeds, static_cast<unsigned long long>(o.firstSeed), o.frames, o.stallMinutes);
  std::printf("| seed | reached level, wave | score | longest stretch without a change | where |\n");
  std::printf("|---:|---:|---:|---:|---|\n");
  int stalls = 0;
  // Rows follow the seeds, not the order in which the children ended.
  for (const Run& r : runs) {
    if (!r.ok) continue;
    // Five minutes are 300 s, and exactly 300 is a stall. The table rounds to whole seconds, so
    // 299.7 prints as 300 s without the mark.
    const bool stall = r.longest >= o.stallMinutes * 60.0;
    stalls += stall;
    std::printf(
        "| %llu | %d, %d%s | %d | %.0f s%s | level %d wave %d from frame %llu, ship at (%.2f, %.2f) |\n",
        static_cast<unsigned long long>(r.seed), r.level, r.wave, r.finished ? " (all won)" : "", r.score,
        r.longest, stall ? " (stall)" : "", r.stallLevel, r.stallWave,
        static_cast<unsigned long long>(r.stallFrom), r.stallX, r.stallY);
  }
  std::printf("\nstalls: %d of %d runs\n", stalls, o.seeds);
  return 0;
}
