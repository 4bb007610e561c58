// Plays every level under the autopilot across several seeds, with the upgrades a new player
// has and with every upgrade bought, never buying a continue, and prints per level how the
// runs ended: won, lost or unfinished, the median time to win, the median score and what the
// deaths were caused by. Each run is a child process (the log and the data folder belong to
// the process), several at a time.
//
//   difficulty-report [--levels 1-20] [--seeds 10] [--first-seed 1] [--jobs 6]
//                     [--upgrades base|full|both] [--minutes 12] [--data-dir DIR] [--runs]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tools/LevelRuns.h"

namespace {

using LevelRuns::Outcome;

// main plans it with its level, upgrades and seed, and PlayAll fills in the result. Its place in
// the vector is the child's id, so results land in the right run whatever order the children end
// in.
struct Run {
  int level = 0;
  bool full = false;
  uint64_t seed = 0;
  LevelRuns::Result result;
};

struct Options {
  std::vector<int> levels;
  int seeds = 10;
  uint64_t firstSeed = 1;
  int jobs = 6;
  bool base = true;
  bool full = true;
  double minutes = 12.0;
  std::string dataDir;
  bool runs = false;
};

std::string Usage() {
  return "usage: difficulty-report [--levels 1-20] [--seeds N] [--first-seed S] [--jobs J]\n"
         "                         [--upgrades base|full|both] [--minutes M] [--data-dir DIR] [--runs]\n";
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the outer loop does not read it as an
    // option; at the end of the arguments it sets error.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--runs") {
      o.runs = true;
    } else if (a == "--levels") {
      if (!value(v)) return false;
      // ParseLevels appends, so without clearing a second --levels would add to the first instead
      // of replacing it.
      o.levels.clear();
      if (!LevelRuns::ParseLevels(v, o.levels)) return (error = "bad --levels '" + v + "'"), false;
    } else if (a == "--seeds" || a == "--jobs" || a == "--first-seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      // Checked on the long, before the casts to int below. An empty value parses as 0 and fails n
      // < 1.
      if (*end || n < 1 || n > 100000) return (error = "bad " + a + " '" + v + "'"), false;
      if (a == "--seeds") o.seeds = static_cast<int>(n);
      if (a == "--jobs") o.jobs = static_cast<int>(n);
      if (a == "--first-seed") o.firstSeed = static_cast<uint64_t>(n);
    } else if (a == "--minutes") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.minutes = std::strtod(v.c_str(), &end);
      if (*end || !(o.minutes > 0.0) || o.minutes > 600.0)
        return (error = "bad --minutes '" + v + "'"), false;
    } else if (a == "--upgrades") {
      if (!value(v)) return false;
      if (v != "base" && v != "full" && v != "both") return (error = "bad --upgrades '" + v + "'"), false;
      // Each test excludes one word, so "both" passes the two of them and at least one flag is on.
      o.base = v != "full";
      o.full = v != "base";
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      o.dataDir = v;
    } else if (a == "--help") {
      std::fputs(Usage().c_str(), stdout);
      std::exit(0);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // The default is filled in last: an empty list can only mean that --levels was not given, since
  // ParseLevels refuses a list without levels.
  if (o.levels.empty())
    for (int l = 1; l <= 20; ++l) o.levels.push_back(l);
  return true;
}

void PlayAll(std::vector<Run>& runs, const Options& o, const std::string& dataDir) {
  const DataGame config = LevelRuns::ReadConfig(dataDir);
  // Both lines at their top: the last index of each value table.
  const std::vector<std::pair<std::string, int>> full = {
      {std::string(StoreKeys::kPower), static_cast<int>(config.valuePower.size()) - 1},
      {std::string(StoreKeys::kMaxPower), static_cast<int>(config.valueMax.size()) - 1}};
  LevelRuns::Children children(o.jobs);
  size_t next = 0;
  // With at least one job allowed, the inner loop leaves a child running whenever the outer one
  // goes on, so Wait always has something to wait for.
  while (next < runs.size() || !children.Empty()) {
    while (next < runs.size() && !children.Full()) {
      // The reference is bound before next moves on, and runs is not resized here, so the child
      // plays the run it was started for.
      const Run& run = runs[next];
      children.Start(next++, [&] {
        // A base run passes an empty settings list, so nothing overrides what the session starts
        // with.
        return LevelRuns::Format(LevelRuns::PlayLevel(run.level, run.seed, run.full ? full : decltype(full){},
                                                      o.minutes, dataDir));
      });
    }
    LevelRuns::Children::Done done = children.Wait();
    Run& run = runs[done.id];
    // A failed child leaves the outcome at its default, so the run counts as unfinished in the
    // table, and its score enters the median with the others.
    if (!done.ok || !LevelRuns::Parse(done.line, run.result))
      std::fprintf(stderr, "difficulty-report: level %d seed %llu%s: the run crashed\n", run.level,
                   static_cast<unsigned long long>(run.seed), run.full ? " (full upgrades)" : "");
    if (o.runs)
      std::printf("run: level %d seed %llu %s: %s, %llu frames, score %d\n", run.level,
                  static_cast<unsigned long long>(run.seed), run.full ? "full" : "base",
                  LevelRuns::OutcomeName(run.result.outcome),
                  static_cast<unsigned long long>(run.result.frames), run.result.score);
  }
}

void PrintTable(const std::vector<Run>& runs, const Options& o, bool full) {
  std::printf("\n%s upgrades, %d seeds from %llu, no continues:\n\n", full ? "Full" : "Base", o.seeds,
              static_cast<unsigned long long>(o.firstSeed));
  std::printf("| level | won | lost | unfinished | median time to win | median score | deaths by cause |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---|\n");
  std::map<int, std::pair<int, int>> bands;  // first level of a band of five -> won, played
  for (int level : o.levels) {
    int won = 0, lost = 0, unfinished = 0;
    std::vector<uint64_t> winFrames;
    std::vector<int> scores;
    std::array<int, Autopilot::kHazardCount> causes{};
    for (const Run& r : runs) {
      if (r.level != level || r.full != full) continue;
      if (r.result.outcome == Outcome::Won) {
        ++won;
        winFrames.push_back(r.result.frames);
      }
      lost += r.result.outcome == Outcome::Lost;
      unfinished += r.result.outcome == Outcome::Unfinished;
      // Scores come from lost and unfinished runs as well, unlike winFrames, which holds wins
      // alone.
      scores.push_back(r.result.score);
      for (size_t i = 0; i < causes.size(); ++i) causes[i] += r.result.deathsBy[i];
    }
    std::string deaths;
    for (size_t i = 0; i < causes.size(); ++i)
      if (causes[i] > 0)
        deaths += (deaths.empty() ? "" : ", ") +
                  std::string(Autopilot::HazardName(static_cast<Autopilot::Hazard>(i))) + " " +
                  std::to_string(causes[i]);
    std::string median = winFrames.empty() ? "-"
                                           : LevelRuns::Clock(LevelRuns::Median(winFrames)) + " (" +
                                                 std::to_string(LevelRuns::Median(winFrames)) + " frames)";
    std::printf("| %d | %d | %d | %d | %s | %d | %s |\n", level, won, lost, unfinished, median.c_str(),
                LevelRuns::Median(scores), deaths.empty() ? "-" : deaths.c_str());
    // Integer division groups the levels by five: level 5 gives 4 / 5 * 5 + 1 = 1, level 6 gives 5
    // / 5 * 5 + 1 = 6. A band met for the first time starts at zero.
    auto& band = bands[(level - 1) / 5 * 5 + 1];
    band.first += won;
    band.second += won + lost + unfinished;
  }
  std::printf("\n");
  // The map goes through the bands in rising order. A line names the whole band even when only
  // some of its levels were played, and the share is rounded down: 2 of 3 gives 66%.
  for (const auto& [first, band] : bands)
    std::printf("levels %d-%d: won %d of %d (%d%%)\n", first, first + 4, band.first, band.second,
                band.second ? 100 * band.first / band.second : 0);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) {
    std::fprintf(stderr, "difficulty-report: %s\n%s", error.c_str(), Usage().c_str());
    return 2;
  }
  const std::string dataDir = LevelRuns::FindDataDir(o.dataDir);
  std::vector<Run> runs;
  // By default this plans two sets of 20 levels by 10 seeds, 400 runs, base before full.
  for (bool full : {false, true}) {
    if ((full && !o.full) || (!full && !o.base)) continue;
    // Both sets and all levels use the same seeds, so a base row and its full row differ in
    // upgrades and not in seeds.
    for (int level : o.levels)
      for (int s = 0; s < o.seeds; ++s)
        runs.push_back({level, full, o.firstSeed + static_cast<uint64_t>(s), {}});
  }
  PlayAll(runs, o, dataDir);
  if (o.base) PrintTable(runs, o, false);
  if (o.full) PrintTable(runs, o, true);
  // Counts both sets together, failed runs included, as they kept the default outcome.
  int unfinished = 0;
  for (const Run& r : runs) unfinished += r.result.outcome == Outcome::Unfinished;
  std::printf("unfinished runs: %d of %zu\n", unfinished, runs.size());
  return 0;
}
