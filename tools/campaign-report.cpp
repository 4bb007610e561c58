// Simulated players play the campaign as a person would: the highest level unlocked, again
// after a loss, no continues; after every try they spend their coins on upgrades as soon as
// they can pay (the next power step whenever it is affordable, else the next max step). It
// prints per level the tries, the minutes of play spent there, the time of the winning try,
// the upgrades held when it was won and the coins earned a minute (lost tries counted), and
// the whole campaign's minutes. Each try is a child process, several at a time.
//
//   campaign-report [--players 20] [--first-seed 1] [--levels 20] [--jobs 6] [--minutes 12]
//                   [--max-tries 40] [--data-dir DIR] [--runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/LevelRuns.h"

namespace {

using LevelRuns::Outcome;

struct Options {
  int players = 20;
  uint64_t firstSeed = 1;
  int levels = 20;
  int jobs = 6;
  double minutes = 12.0;
  int maxTries = 40;
  std::string dataDir;
  bool runs = false;
};

// One level as one player met it.
struct Stay {
  int tries = 0;
  uint64_t frames = 0;     // every try's
  // Doubles as the mark of a win: it stays 0 until the level is won, and PrintTables counts the
  // stays where it is above 0.
  uint64_t winFrames = 0;  // the winning try's
  int coins = 0;
  int power = 0;  // held when it was won
  int maxPower = 0;
};

struct Player {
  uint64_t seed = 0;
  int level = 1;  // the one it plays next
  int coin = 0;
  int power = 1;
  int maxPower = 0;
  int tries = 0;  // over the whole campaign: each try has a seed of its own
  bool stuck = false;
  std::vector<Stay> stays;

  bool Done(const Options& o) const { return stuck || level > o.levels; }
};

std::string Usage() {
  return "usage: campaign-report [--players N] [--first-seed S] [--levels N] [--jobs J] [--minutes M]\n"
         "                       [--max-tries N] [--data-dir DIR] [--runs]\n";
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs") {
      o.runs = true;
      continue;
    }
    if (a == "--help") {
      std::fputs(Usage().c_str(), stdout);
      std::exit(0);
    }
    const bool known = a == "--data-dir" || a == "--minutes" || a == "--players" || a == "--first-seed" ||
                       a == "--levels" || a == "--jobs" || a == "--max-tries";
    if (!known) return (error = "unknown option '" + a + "'"), false;
    if (i + 1 >= argc) return (error = "option " + a + " needs a value"), false;
    const std::string v = argv[++i];
    char* end = nullptr;
    if (a == "--data-dir") {
      o.dataDir = v;
    } else if (a == "--minutes") {
      o.minutes = std::strtod(v.c_str(), &end);
      // Text left over after the number, as in 12x, fails on *end. An empty value parses as 0 and
      // fails the range, and the negated comparison also turns down NaN.
      if (*end || !(o.minutes > 0.0) || o.minutes > 600.0)
        return (error = "bad --minutes '" + v + "'"), false;
    } else {
      long n = std::strtol(v.c_str(), &end, 10);
      // The range is checked while the number is still a long, so the narrowing to int below
      // cannot change it; an overflowing number, which strtol pins to its limit, fails here too.
      if (*end || n < 1 || n > 100000) return (error = "bad " + a + " '" + v + "'"), false;
      const int value = static_cast<int>(n);
      if (a == "--players") o.players = value;
      if (a == "--first-seed") o.firstSeed = static_cast<uint64_t>(n);
      if (a == "--levels") o.levels = value;
      if (a == "--jobs") o.jobs = value;
      if (a == "--max-tries") o.maxTries = value;
    }
  }
  return true;
}

// Power whenever its next step is affordable, else the max line's next step.
void Shop(Player& p, const DataGame& config) {
  // Each pass buys one step and looks at power again. With 250 coins, power steps at 100 then 200
  // and a max step at 50, it buys power (150 left), cannot pay the next, buys max (100 left), and
  // stops if the next max step costs more than that.
  for (;;) {
    // The last index of the value table is the highest step. The cast comes before the
    // subtraction, so an empty table gives -1 and nothing is bought.
    const int topPower = static_cast<int>(config.valuePower.size()) - 1;
    const int topMax = static_cast<int>(config.valueMax.size()) - 1;
    auto price = [](const std::vector<int>& prices, int level) {
      return level < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(level)] : 0;
    };
    if (p.power < topPower && p.coin >= price(config.pricePower, p.power)) {
      p.coin -= price(config.pricePower, p.power);
      ++p.power;
    } else if (p.maxPower < topMax && p.coin >= price(config.priceMax, p.maxPower)) {
      p.coin -= price(config.priceMax, p.maxPower);
      ++p.maxPower;
    } else {
      return;
    }
  }
}

// A player has at most one try running, since its next level, upgrades and seed depend on how that
// try ends. Different players go on independently, and their tries can end in any order.
void PlayCampaigns(std::vector<Player>& players, const Options& o, const std::string& dataDir) {
  const DataGame config = LevelRuns::ReadConfig(dataDir);
  LevelRuns::Children children(o.jobs);
  std::vector<bool> busy(players.size(), false);
  for (;;) {
    // The scan starts from the first player each time, so a player whose try has ended gets the
    // free slot again before later ones begin: with 20 players and 6 jobs, the seventh starts once
    // one of the first six is done.
    for (size_t i = 0; i < players.size() && !children.Full(); ++i) {
      Player& p = players[i];
      if (busy[i] || p.Done(o)) continue;
      busy[i] = true;
      // Player seed 3 with 12 tries behind it plays seed 3012. The default 20 levels of 40 tries
      // make at most 800, so neighbouring players' seeds do not meet.
      const uint64_t seed = p.seed * 1000 + static_cast<uint64_t>(p.tries);
      // The run starts with no coins because the balance is kept in p.coin and spent by Shop; the
      // coins that come back are then what this try earned.
      const std::vector<std::pair<std::string, int>> settings = {
          {std::string(StoreKeys::kCoin), 0},
          {std::string(StoreKeys::kPower), p.power},
          {std::string(StoreKeys::kMaxPower), p.maxPower}};
      children.Start(i, [&] {
        return LevelRuns::Format(LevelRuns::PlayLevel(p.level, seed, settings, o.minutes, dataDir));
      });
    }
    if (children.Empty()) return;
    LevelRuns::Children::Done done = children.Wait();
    Player& p = players[done.id];
    busy[done.id] = false;
    LevelRuns::Result r;
    // A failed child counts as a lost try, so it uses up the level's limit and cannot be repeated
    // for ever. The try printed is the count that went into its seed; that count moves on below,
    // so the next attempt gets another seed.
    if (!done.ok || !LevelRuns::Parse(done.line, r)) {
      std::fprintf(stderr, "campaign-report: player %llu level %d try %d: the run crashed\n",
                   static_cast<unsigned long long>(p.seed), p.level, p.tries);
      r.outcome = Outcome::Lost;
    }
    Stay& stay = p.stays[static_cast<size_t>(p.level - 1)];
    ++p.tries;
    ++stay.tries;
    stay.frames += r.frames;
    stay.coins += r.coins;
    p.coin += r.coins;
    if (o.runs)
      std::printf("run: player %llu level %d try %d (power %d, max %d): %s, %llu frames, %d coins\n",
                  static_cast<unsigned long long>(p.seed), p.level, stay.tries, p.power, p.maxPower,
                  LevelRuns::OutcomeName(r.outcome), static_cast<unsigned long long>(r.frames), r.coins);
    if (r.outcome == Outcome::Won) {
      stay.winFrames = r.frames;
      // Recorded before Shop runs below, so what the winning try's coins buy does not show up in
      // the upgrades it was won with.
      stay.power = p.power;
      stay.maxPower = p.maxPower;
      ++p.level;
    } else if (stay.tries >= o.maxTries) {
      p.stuck = true;
    }
    Shop(p, config);
  }
}

// At 60 frames a second a minute is 3600 frames: 5400 frames print as 1.5.
std::string Minutes(double frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", frames / 3600.0);
  return text;
}

void PrintTables(const std::vector<Player>& players, const Options& o) {
  std::printf("\nCampaign, %d players from seed %llu, no continues:\n\n", o.players,
              static_cast<unsigned long long>(o.firstSeed));
  std::printf(
      "| level | won by | tries (median, p90) | minutes spent (median, p90) | winning try (median) | "
      "power, max when won (median) | coins a minute |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int level = 1; level <= o.levels; ++level) {
    std::vector<int> tries, power, maxPower;
    std::vector<uint64_t> spent, winFrames;
    uint64_t frames = 0;
    long coins = 0;
    int won = 0;
    for (const Player& p : players) {
      const Stay& s = p.stays[static_cast<size_t>(level - 1)];
      if (s.tries == 0) continue;
      tries.push_back(s.tries);
      spent.push_back(s.frames);
      // Summed over the players who reached the level, so the rate below weighs them by time
      // played rather than averaging their rates.
      frames += s.frames;
      coins += s.coins;
      if (s.winFrames > 0) {
        ++won;
        winFrames.push_back(s.winFrames);
        power.push_back(s.power);
        maxPower.push_back(s.maxPower);
      }
    }
    if (tries.empty()) {
      std::printf("| %d | 0 | - | - | - | - | - |\n", level);
      continue;
    }
    const double perMinute = frames ? static_cast<double>(coins) * 3600.0 / static_cast<double>(frames) : 0.0;
    // If nobody won, the winning time is a dash and the medians of the empty lists print as 0. For
    // 20 players the p90 is the 18th smallest value.
    std::printf("| %d | %d | %d, %d | %s, %s | %s | %d, %d | %.0f |\n", level, won, LevelRuns::Median(tries),
                LevelRuns::Quantile(tries, 0.9),
                Minutes(static_cast<double>(LevelRuns::Median(spent))).c_str(),
                Minutes(static_cast<double>(LevelRuns::Quantile(spent, 0.9))).c_str(),
                winFrames.empty() ? "-" : LevelRuns::Clock(LevelRuns::Median(winFrames)).c_str(),
                LevelRuns::Median(power), LevelRuns::Median(maxPower), perMinute);
  }
  std::vector<uint64_t> campaign;
  int stuck = 0;
  for (const Player& p : players) {
    if (p.stuck) {
      ++stuck;
      std::printf("player %llu gave up at level %d after %d tries\n", static_cast<unsigned long long>(p.seed),
                  p.level, o.maxTries);
      continue;
    }
    uint64_t frames = 0;
    for (const Stay& s : p.stays) frames += s.frames;
    campaign.push_back(frames);
  }
  std::printf("\ncampaign of %d levels: finished by %zu of %zu players; minutes median %s, p90 %s\n",
              o.levels, campaign.size(), players.size(),
              Minutes(static_cast<double>(LevelRuns::Median(campaign))).c_str(),
              Minutes(static_cast<double>(LevelRuns::Quantile(campaign, 0.9))).c_str());
  if (stuck > 0) std::printf("gave up: %d players\n", stuck);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) {
    std::fprintf(stderr, "campaign-report: %s\n%s", error.c_str(), Usage().c_str());
    return 2;
  }
  const std::string dataDir = LevelRuns::FindDataDir(o.dataDir);
  std::vector<Player> players(static_cast<size_t>(o.players));
  for (size_t i = 0; i < players.size(); ++i) {
    players[i].seed = o.firstSeed + i;
    // PlayCampaigns indexes stays by level - 1, so there must be one for each level before it
    // starts.
    players[i].stays.resize(static_cast<size_t>(o.levels));
  }
  PlayCampaigns(players, o, dataDir);
  PrintTables(players, o);
  return 0;
}
