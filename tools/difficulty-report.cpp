// Plays every level under the autopilot across several seeds, with the upgrades a new player
// has and with every upgrade bought, never buying a continue, and prints per level how the
// runs ended: won, lost or unfinished, the median time to win, the median score and what the
// deaths were caused by. Each run is a child process (the log and the data folder belong to
// the process), several at a time.
//
//   difficulty-report [--levels 1-20] [--seeds 10] [--first-seed 1] [--jobs 6]
//                     [--upgrades base|full|both] [--minutes 12] [--data-dir DIR] [--runs]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "pilot/Autopilot.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

namespace {

// The value crosses the pipe as a plain integer: PlayOne writes it and ReadResult casts it back,
// so both must use the same enum.
enum class Outcome { Won, Lost, Unfinished };

// main fills the first three fields by position, so their order matters. The rest come from the
// child through ReadResult; if it sends nothing, the run stays Unfinished with zero counts.
struct Run {
  int level = 0;
  bool full = false;
  uint64_t seed = 0;
  Outcome outcome = Outcome::Unfinished;
  uint64_t frames = 0;
  int score = 0;
  std::array<int, Autopilot::kHazardCount> deathsBy{};
};

struct Options {
  // Empty until Parse ends, which then puts in levels 1 to 20.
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

// "1-20", "3", "1,5,9-11".
bool ParseLevels(const std::string& text, std::vector<int>& out) {
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    int from = 0;
    int to = 0;
    char dash = 0;
    std::stringstream one(part);
    if (!(one >> from)) return false;
    to = from;
    // With nothing after the number, `to` stays equal to `from`, so "3" is the range 3 to 3. "3-"
    // fails here for want of a second number, while "3-1" is read whole and refused by the next
    // check.
    if (one >> dash && (dash != '-' || !(one >> to))) return false;
    if (from < 1 || to < from) return false;
    for (int l = from; l <= to; ++l) out.push_back(l);
  }
  return !out.empty();
}

std::string Usage() {
  return "usage: difficulty-report [--levels 1-20] [--seeds N] [--first-seed S] [--jobs J]\n"
         "                         [--upgrades base|full|both] [--minutes M] [--data-dir DIR] [--runs]\n";
}

// Returns false with `error` set at the first bad option, which main prints with the usage. A
// repeated option replaces the earlier value.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves `i` past it, so the loop does not read a value as an
    // option. The "-1" in "--minutes -1" therefore reaches the range check.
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
      o.levels.clear();
      if (!ParseLevels(v, o.levels)) return (error = "bad --levels '" + v + "'"), false;
    } else if (a == "--seeds" || a == "--jobs" || a == "--first-seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      // *end refuses trailing text such as "3x". Empty text gives 0 and falls to n < 1, and the
      // upper limit keeps the casts to int in range.
      if (*end || n < 1 || n > 100000) return (error = "bad " + a + " '" + v + "'"), false;
      if (a == "--seeds") o.seeds = static_cast<int>(n);
      if (a == "--jobs") o.jobs = static_cast<int>(n);
      if (a == "--first-seed") o.firstSeed = static_cast<uint64_t>(n);
    } else if (a == "--minutes") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.minutes = std::strtod(v.c_str(), &end);
      // Written as !(x > 0) so that NaN is refused too. The limit of 600 minutes is 2,160,000
      // frames, which fits the int that PlayOne passes on.
      if (*end || !(o.minutes > 0.0) || o.minutes > 600.0)
        return (error = "bad --minutes '" + v + "'"), false;
    } else if (a == "--upgrades") {
      if (!value(v)) return false;
      if (v != "base" && v != "full" && v != "both") return (error = "bad --upgrades '" + v + "'"), false;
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
  if (o.levels.empty())
    for (int l = 1; l <= 20; ++l) o.levels.push_back(l);
  return true;
}

// Tries the option, then a non-empty NF_DATA_DIR, then each folder upwards from the program's own
// that has data/GameConfig.json. If the link cannot be read, the path is empty, the loop does not
// run and the relative "data" is used.
std::string FindDataDir(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("NF_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  for (std::filesystem::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (std::filesystem::exists(p / "data" / "GameConfig.json", ec)) return (p / "data").string();
  return "data";
}

// The top level of each upgrade line: the last index of its value table.
std::pair<int, int> TopUpgrades(const std::string& dataDir) {
  std::ifstream in(std::filesystem::path(dataDir) / "GameConfig.json");
  // Parsing without exceptions: a missing or broken file gives a value that is not an object, so
  // both fallbacks apply. A table of 12 entries gives 11.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  const nlohmann::json* game = doc.is_object() && doc.contains("dataGame") ? &doc["dataGame"] : nullptr;
  auto top = [game](const char* key, int fallback) {
    if (!game || !game->contains(key) || !(*game)[key].is_array() || (*game)[key].empty()) return fallback;
    return static_cast<int>((*game)[key].size()) - 1;
  };
  return {top("valuePower", 11), top("valueMax", 10)};
}

// One level, played in this process; the result goes down `fd` as one line.
[[noreturn]] void PlayOne(const Run& run, const Options& o, const std::string& dataDir, int fd) {
  Engine::Log::SetQuiet(true);
  CommandLine cl;
  cl.headless = true;
  cl.autoplay = true;
  cl.level = run.level;
  cl.seed = run.seed;
  cl.seedGiven = true;
  // Counted at 60 frames a second, as in Clock: the default 12 minutes are 43,200 frames. A run
  // that reaches the limit undecided is Unfinished.
  cl.frames = static_cast<int>(o.minutes * 60.0 * 60.0);
  if (run.full) {
    auto [power, max] = TopUpgrades(dataDir);
    cl.settings = {{std::string(StoreKeys::kPower), power}, {std::string(StoreKeys::kMaxPower), max}};
  }
  Outcome outcome = Outcome::Unfinished;
  std::string line;
  {
    // The block destroys the session before the result is sent; the _exit below would not run its
    // destructor. What is needed afterwards is kept in `line`.
    GameSession session(cl, dataDir, std::make_unique<Engine::MemoryStore>());
    session.RunHeadless();
    const Autopilot::Stats& s = session.Pilot()->GetStats();
    if (s.levelsWon > 0)
      outcome = Outcome::Won;
    else if (LevelRun::Of(session.GetWorld()).state == StateGame::GAMEOVER)
      outcome = Outcome::Lost;
    GameManager* game = GameManager::Registered(session.GetWorld());
    auto* level = game ? dynamic_cast<GamePlayManager*>(game->gamePlayManager) : nullptr;
    std::ostringstream out;
    // ReadResult reads the same order: outcome, frames, score, then one death count per hazard. A
    // line starting "0 7200 1500" is a win after 7,200 frames with a score of 1500.
    out << static_cast<int>(outcome) << ' ' << session.GetWorld().FrameCount() << ' '
        << (level ? level->score : 0);
    for (int d : s.deathsBy) out << ' ' << d;
    out << '\n';
    line = out.str();
  }
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    // write may take only part of the line, so the loop goes on from where it stopped.
    ssize_t n = write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Not exit(): the child has a copy of the parent's stdout buffer, and flushing it would print
  // earlier "run:" lines again.
  _exit(0);
}

// Reads to end of file, which comes only when every write end is closed. Returns false if the
// first three numbers are not there, as when the child died before writing.
bool ReadResult(int fd, Run& run) {
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  std::istringstream in(text);
  int outcome = 0;
  if (!(in >> outcome >> run.frames >> run.score)) return false;
  run.outcome = static_cast<Outcome>(outcome);
  for (int& d : run.deathsBy) in >> d;
  return true;
}

// Keeps up to o.jobs children going and starts another whenever one ends. Results are stored by
// run index, so the order in which children finish does not affect the tables.
void PlayAll(std::vector<Run>& runs, const Options& o, const std::string& dataDir) {
  std::map<pid_t, std::pair<size_t, int>> running;  // child -> run index, read end
  size_t next = 0;
  std::fflush(stdout);
  while (next < runs.size() || !running.empty()) {
    while (next < runs.size() && static_cast<int>(running.size()) < o.jobs) {
      int pipeFds[2];
      if (pipe(pipeFds) != 0) {
        std::perror("difficulty-report: pipe");
        std::exit(1);
      }
      pid_t child = fork();
      if (child < 0) {
        std::perror("difficulty-report: fork");
        std::exit(1);
      }
      if (child == 0) {
        close(pipeFds[0]);
        // Does not return, so the child never goes on into this loop to start children of its own.
        PlayOne(runs[next], o, dataDir, pipeFds[1]);
      }
      // The parent must close its copy before the next fork: otherwise ReadResult would wait for
      // ever on an end that the parent, or a later child, still holds open.
      close(pipeFds[1]);
      running[child] = {next++, pipeFds[0]};
    }
    // A child's line is small enough for the pipe's buffer: it finishes before it is read.
    int status = 0;
    pid_t done = wait(&status);
    if (done < 0) break;
    auto it = running.find(done);
    if (it == running.end()) continue;
    Run& run = runs[it->second.first];
    // ReadResult stands first so that it runs whatever the exit status. A run that brought no
    // result is reported here, still counts as unfinished, and the others go on.
    if (!ReadResult(it->second.second, run) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::fprintf(stderr, "difficulty-report: level %d seed %llu%s: the run crashed\n", run.level,
                   static_cast<unsigned long long>(run.seed), run.full ? " (full upgrades)" : "");
    close(it->second.second);
    running.erase(it);
    if (o.runs)
      std::printf("run: level %d seed %llu %s: %s, %llu frames, score %d\n", run.level,
                  static_cast<unsigned long long>(run.seed), run.full ? "full" : "base",
                  run.outcome == Outcome::Won    ? "won"
                  : run.outcome == Outcome::Lost ? "lost"
                                                 : "unfinished",
                  static_cast<unsigned long long>(run.frames), run.score);
  }
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// middle two, 3 for 1, 2, 3, 4, so the result is a value some run really had.
template <typename T>
T Median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Part seconds are dropped: 7,265 frames are 121 seconds, shown as 2:01.
std::string Clock(uint64_t frames) {
  uint64_t seconds = frames / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

// Prints the runs of one upgrade set only. DifficultyReportTest finds rows by their first four
// columns, so keep those in step with it.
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
      if (r.outcome == Outcome::Won) {
        ++won;
        winFrames.push_back(r.frames);
      }
      lost += r.outcome == Outcome::Lost;
      unfinished += r.outcome == Outcome::Unfinished;
      // Scores are taken from every run of the level, but times only from the won ones.
      scores.push_back(r.score);
      for (size_t i = 0; i < causes.size(); ++i) causes[i] += r.deathsBy[i];
    }
    std::string deaths;
    for (size_t i = 0; i < causes.size(); ++i)
      if (causes[i] > 0)
        deaths += (deaths.empty() ? "" : ", ") +
                  std::string(Autopilot::HazardName(static_cast<Autopilot::Hazard>(i))) + " " +
                  std::to_string(causes[i]);
    std::string median =
        winFrames.empty() ? "-"
                          : Clock(Median(winFrames)) + " (" + std::to_string(Median(winFrames)) + " frames)";
    std::printf("| %d | %d | %d | %d | %s | %d | %s |\n", level, won, lost, unfinished, median.c_str(),
                Median(scores), deaths.empty() ? "-" : deaths.c_str());
    // Integer division finds the band's first level: level 5 gives 1, level 7 gives 6. The label
    // always spans five levels, so a report on levels 1-3 still says "levels 1-5".
    auto& band = bands[(level - 1) / 5 * 5 + 1];
    band.first += won;
    band.second += won + lost + unfinished;
  }
  std::printf("\n");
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
  const std::string dataDir = FindDataDir(o.dataDir);
  std::vector<Run> runs;
  for (bool full : {false, true}) {
    if ((full && !o.full) || (!full && !o.base)) continue;
    // Every level and both upgrade sets get the same seeds, so their rows can be compared. Levels
    // 1-3 with 2 seeds and base upgrades make 6 runs.
    for (int level : o.levels)
      for (int s = 0; s < o.seeds; ++s) runs.push_back({level, full, o.firstSeed + static_cast<uint64_t>(s)});
  }
  PlayAll(runs, o, dataDir);
  if (o.base) PrintTable(runs, o, false);
  if (o.full) PrintTable(runs, o, true);
  int unfinished = 0;
  for (const Run& r : runs) unfinished += r.outcome == Outcome::Unfinished;
  std::printf("unfinished runs: %d of %zu\n", unfinished, runs.size());
  // Lost, unfinished or crashed runs do not change the exit status; they show only in the output.
  return 0;
}
