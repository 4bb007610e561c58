#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class World;
}

// The player's records, in the settings store beside the game's own keys: per level the best
// score and the seconds of play it took ("best" and "time" + the level), the best endless run
// ("endlessBest", "endlessLevel"), the ten best endless runs with their dates ("top" + 1..10,
// "topLevel" + n, "topDate" + n, best first), and the daily challenge's best with its date
// ("dailyBest", "dailyDate"). Dates are whole numbers: 20270103.
namespace LevelRecords {

inline constexpr int kTopRuns = 10;
inline constexpr int kLevelsKept = 99;  // levels whose bests --set may seed
// The launch option that holds today's date; the game reads no clock of its own.
inline constexpr const char* kDateOption = "date";

struct Endless {
  int score = 0;
  int level = 0;
  int date = 0;
};

// Every key the records are kept under.
std::vector<std::string> KeyNames();

// Today as 20270103 (0: not known).
int Today(Engine::World& world);

// The daily challenge's seed for a date: the same on every build and machine, never 0.
uint64_t DailySeed(int date);
// 20270103 as "2027-01-03"; "" for 0.
std::string DateText(int date);

int BestScore(Engine::World& world, int level);
int BestSeconds(Engine::World& world, int level);
Endless EndlessBest(Engine::World& world);
// Best first; only the runs played.
std::vector<Endless> TopEndless(Engine::World& world);
Endless DailyBest(Engine::World& world);

// A won level: kept when the score beats the level's best. True when it did.
bool KeepWin(Engine::World& world, int level, int score, int seconds);
// An endless run over: joins the top ten when it is good enough, and the daily best when it
// was the day's challenge. True when it is the best endless run so far.
bool KeepEndless(Engine::World& world, const Endless& run, bool daily);

// What the last new best was, for whoever keeps the run that made it: `count` grows by one
// with every new best (a level's or endless), `level` is 0 for endless.
struct Notice {
  unsigned count = 0;
  int level = 0;
  int score = 0;
};
Notice& LastNewBest(Engine::World& world);

}  // namespace LevelRecords
