#pragma once
// What the report tools share: the data folder, its configuration, one level played under the
// autopilot, and the child processes that play the runs several at a time (the log and the
// data folder belong to a process, so each run is a process of its own).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "pilot/Autopilot.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"
#include "shell/GameConfig.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

namespace LevelRuns {

enum class Outcome { Won, Lost, Unfinished };

inline const char* OutcomeName(Outcome outcome) {
  return outcome == Outcome::Won ? "won" : outcome == Outcome::Lost ? "lost" : "unfinished";
}

// How one level played: its end, its frames (loading screen included), its score, the coins
// the balance grew by, and what each death was put down to.
struct Result {
  Outcome outcome = Outcome::Unfinished;
  uint64_t frames = 0;
  int score = 0;
  int coins = 0;
  std::array<int, Autopilot::kHazardCount> deathsBy{};
};

// --data-dir, else $NF_DATA_DIR, else the data folder beside the program's source tree.
inline std::string FindDataDir(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("NF_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  for (std::filesystem::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (std::filesystem::exists(p / "data" / "GameConfig.json", ec)) return (p / "data").string();
  return "data";
}

// The folder's configuration as the game reads it (faults logged, defaults kept).
inline DataGame ReadConfig(const std::string& dataDir) {
  const std::filesystem::path file = std::filesystem::path(dataDir) / "GameConfig.json";
  std::ifstream in(file);
  return GameConfig::FromJson(nlohmann::json::parse(in, nullptr, false), file.string()).dataGame;
}

// One level under the autopilot with these settings, no continues, at most `minutes` long.
inline Result PlayLevel(int level, uint64_t seed, const std::vector<std::pair<std::string, int>>& settings,
                        double minutes, const std::string& dataDir) {
  Engine::Log::SetQuiet(true);
  CommandLine cl = CommandLine::Autoplay(level, seed);
  cl.frames = static_cast<int>(minutes * 60.0 * 60.0);
  cl.settings = settings;
  Result r;
  GameSession session(cl, dataDir, std::make_unique<Engine::MemoryStore>());
  const int coinsBefore = [&] {
    for (const auto& [key, value] : settings)
      if (key == StoreKeys::kCoin) return value;
    return 0;
  }();
  session.RunHeadless();
  const Autopilot::Stats& s = session.Pilot()->GetStats();
  if (s.levelsWon > 0)
    r.outcome = Outcome::Won;
  else if (LevelRun::Of(session.GetWorld()).state == StateGame::GAMEOVER)
    r.outcome = Outcome::Lost;
  GameManager* game = GameManager::Registered(session.GetWorld());
  auto* play = game ? dynamic_cast<GamePlayManager*>(game->gamePlayManager) : nullptr;
  r.frames = session.GetWorld().FrameCount();
  r.score = play ? play->score : 0;
  r.coins = game ? game->coin - coinsBefore : 0;
  r.deathsBy = s.deathsBy;
  return r;
}

inline std::string Format(const Result& r) {
  std::ostringstream out;
  out << static_cast<int>(r.outcome) << ' ' << r.frames << ' ' << r.score << ' ' << r.coins;
  for (int d : r.deathsBy) out << ' ' << d;
  return out.str();
}

inline bool Parse(const std::string& line, Result& r) {
  std::istringstream in(line);
  int outcome = 0;
  if (!(in >> outcome >> r.frames >> r.score >> r.coins) || outcome < 0 || outcome > 2) return false;
  r.outcome = static_cast<Outcome>(outcome);
  for (int& d : r.deathsBy) in >> d;
  return true;
}

// Child processes, at most `jobs` at a time; each sends one line back through a pipe.
class Children {
 public:
  explicit Children(int jobs) : jobs_(jobs) {}

  bool Full() const { return static_cast<int>(running_.size()) >= jobs_; }
  bool Empty() const { return running_.empty(); }

  // Forks a child that runs `work` and writes the line it returns; `id` names it in Wait.
  void Start(size_t id, const std::function<std::string()>& work) {
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2];
    if (pipe(fds) != 0) Fail("pipe");
    pid_t child = fork();
    if (child < 0) Fail("fork");
    if (child == 0) {
      close(fds[0]);
      const std::string line = work() + "\n";
      const char* p = line.data();
      size_t left = line.size();
      while (left > 0) {
        ssize_t n = write(fds[1], p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
      }
      _exit(0);
    }
    close(fds[1]);
    running_[child] = {id, fds[0]};
  }

  struct Done {
    size_t id = 0;
    std::string line;
    bool ok = false;  // exited cleanly after sending its line
  };
  // Waits for one child to end. A child's line is small enough for the pipe's buffer, so a
  // child finishes before its line is read.
  Done Wait() {
    for (;;) {
      int status = 0;
      pid_t done = wait(&status);
      if (done < 0) Fail("wait");
      auto it = running_.find(done);
      if (it == running_.end()) continue;
      Done d;
      d.id = it->second.first;
      char buffer[256];
      for (ssize_t n; (n = read(it->second.second, buffer, sizeof buffer)) > 0;)
        d.line.append(buffer, static_cast<size_t>(n));
      close(it->second.second);
      running_.erase(it);
      d.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !d.line.empty();
      return d;
    }
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::perror(what);
    std::exit(1);
  }

  int jobs_;
  std::map<pid_t, std::pair<size_t, int>> running_;  // child -> id, read end
};

// "1-20", "3", "1,5,9-11".
inline bool ParseLevels(const std::string& text, std::vector<int>& out) {
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    int from = 0;
    int to = 0;
    char dash = 0;
    std::stringstream one(part);
    if (!(one >> from)) return false;
    to = from;
    if (one >> dash && (dash != '-' || !(one >> to))) return false;
    if (from < 1 || to < from) return false;
    for (int l = from; l <= to; ++l) out.push_back(l);
  }
  return !out.empty();
}

// The upper median: the middle value, of two the higher.
template <typename T>
T Median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The value at rank ceil(q × n) of the sorted values (q 0.5: the median), 0 for none.
template <typename T>
T Quantile(std::vector<T> v, double q) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

inline std::string Clock(uint64_t frames) {
  uint64_t seconds = frames / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

}  // namespace LevelRuns
