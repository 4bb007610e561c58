/*
 * Turns finished runs into whole numbers in the world's settings store and reads them back, with
 * no copy cached here. Each store read passes through one helper that lifts negatives to 0. The
 * two Keep functions compare a run with the stored values, and a new best also raises the count in
 * the world's shared Notice, which a watcher can compare with the count it saw last. Dates travel
 * as one integer, from the launch option through the daily seed to the display text.
 */
#include "gameplay/LevelRecords.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "shell/WorldRegistry.h"

namespace LevelRecords {

namespace {

Engine::SettingsStore& Store(Engine::World& world) { return Engine::Services::Of(world).Store(); }

// A damaged value reads as nothing kept.
int Read(Engine::World& world, const std::string& key) { return std::max(0, Store(world).GetInt(key)); }

std::string Numbered(const char* key, int n) { return key + std::to_string(n); }

void Write(Engine::World& world, const std::vector<Endless>& top) {
  // All kTopRuns places are rewritten, those past the end of the list with zeros, so nothing stale
  // stays behind a short list: with three runs, places 4 to 10 become 0.
  for (int i = 0; i < kTopRuns; ++i) {
    const Endless run = i < static_cast<int>(top.size()) ? top[static_cast<size_t>(i)] : Endless{};
    Store(world).SetInt(Numbered("top", i + 1), run.score);
    Store(world).SetInt(Numbered("topLevel", i + 1), run.level);
    Store(world).SetInt(Numbered("topDate", i + 1), run.date);
  }
}

void Announce(Engine::World& world, int level, int score) {
  Notice& notice = LastNewBest(world);
  ++notice.count;
  notice.level = level;
  notice.score = score;
}

}  // namespace

std::vector<std::string> KeyNames() {
  std::vector<std::string> keys = {"endlessBest", "endlessLevel", "endlessDate", "dailyBest", "dailyDate"};
  // Two names for each of 99 levels join the five fixed ones, then three for each of ten places: 5
  // + 198 + 30 = 233.
  for (int level = 1; level <= kLevelsKept; ++level) {
    keys.push_back(Numbered("best", level));
    keys.push_back(Numbered("time", level));
  }
  for (int i = 1; i <= kTopRuns; ++i)
    for (const char* key : {"top", "topLevel", "topDate"}) keys.push_back(Numbered(key, i));
  return keys;
}

int Today(Engine::World& world) {
  const std::string text = Engine::Services::Of(world).LaunchOption(kDateOption);
  int date = 0;
  // The option must be bare digits, as parsing stops at the first other character: 2027-01-03
  // would read as 2027. Text that does not begin with a number leaves date at 0.
  std::from_chars(text.data(), text.data() + text.size(), date);
  return date;
}

uint64_t DailySeed(int date) {
  // SplitMix64's finaliser: nearby dates give unrelated games.
  uint64_t z = static_cast<uint64_t>(static_cast<uint32_t>(date)) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  z &= INT64_MAX;  // as --seed takes it
  // Clearing the top bit can leave 0, so 1 stands in for it.
  return z == 0 ? 1 : z;
}

std::string DateText(int date) {
  if (date <= 0) return {};
  char text[16];
  // 20270103 / 10000 is 2027, 202701 % 100 is 1 and 20270103 % 100 is 3, padded to 2027-01-03.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return text;
}

int BestScore(Engine::World& world, int level) { return Read(world, Numbered("best", level)); }
int BestSeconds(Engine::World& world, int level) { return Read(world, Numbered("time", level)); }

Endless EndlessBest(Engine::World& world) {
  return {Read(world, "endlessBest"), Read(world, "endlessLevel"), Read(world, "endlessDate")};
}

std::vector<Endless> TopEndless(Engine::World& world) {
  std::vector<Endless> top;
  for (int i = 1; i <= kTopRuns; ++i) {
    Endless run{Read(world, Numbered("top", i)), Read(world, Numbered("topLevel", i)),
                Read(world, Numbered("topDate", i))};
    // Places that Write filled with zeros are dropped here; a run without score but with a level
    // still counts.
    if (run.score > 0 || run.level > 0) top.push_back(run);
  }
  std::stable_sort(top.begin(), top.end(),
                   [](const Endless& a, const Endless& b) { return a.score > b.score; });
  return top;
}

Endless DailyBest(Engine::World& world) { return {Read(world, "dailyBest"), 0, Read(world, "dailyDate")}; }

bool KeepWin(Engine::World& world, int level, int score, int seconds) {
  // A tie is refused, even with a faster time: the seconds kept belong to the run that made the
  // score.
  if (level < 1 || score <= BestScore(world, level)) return false;
  Store(world).SetInt(Numbered("best", level), score);
  Store(world).SetInt(Numbered("time", level), std::max(0, seconds));
  Announce(world, level, score);
  return true;
}

bool KeepEndless(Engine::World& world, const Endless& run, bool daily) {
  std::vector<Endless> top = TopEndless(world);
  // The new run joins at the back before a stable sort, so on equal scores the older run stays
  // ahead, and a full list drops the newcomer.
  top.push_back(run);
  std::stable_sort(top.begin(), top.end(),
                   [](const Endless& a, const Endless& b) { return a.score > b.score; });
  if (top.size() > kTopRuns) top.resize(kTopRuns);
  Write(world, top);
  if (daily) {
    const Endless day = DailyBest(world);
    // The first run of another date replaces the daily best whatever its score; a later one of the
    // same date must beat it.
    if (day.date != run.date || run.score > day.score) {
      Store(world).SetInt("dailyBest", run.score);
      Store(world).SetInt("dailyDate", run.date);
    }
  }
  // Compared before the record is overwritten below.
  const bool best = run.score > EndlessBest(world).score;
  if (best) {
    Store(world).SetInt("endlessBest", run.score);
    Store(world).SetInt("endlessLevel", run.level);
    Store(world).SetInt("endlessDate", run.date);
    Announce(world, 0, run.score);
  }
  return best;
}

Notice& LastNewBest(Engine::World& world) { return Qelto::WorldRegistry::Of(world).State<Notice>(); }

}  // namespace LevelRecords
