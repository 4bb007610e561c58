// The autopilot plays endless mode for a number of simulated minutes on several seeds: no
// crash, no error in the log, the pools stop growing once the game has warmed up, and the
// game keeps moving (a run stuck on a panel or a wave would soak nothing).
// NF_SOAK_MINUTES sets the minutes per seed (a short run by default).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "enemies/LoadMap.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "pilot/Autopilot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/store/MemoryStore.h"
#include "scene/GameScene.h"
#include "scene/Scenes.h"
#include "shell/GameManager.h"

namespace {

// Longer than the stall a run may have, so that the check of progress means something.
constexpr double kDefaultMinutes = 6.0;
constexpr int kFramesPerMinute = 60 * 60;
constexpr const char* kPlayField = "Canvas/GamePlay/PlayField";
// The longest a run may go without a new score, wave or level.
constexpr int kMaxFramesWithoutProgress = 5 * kFramesPerMinute;

// What moves while the game is being played.
std::tuple<int, int, int> Progress(Engine::World& world) {
  const LevelRun& run = LevelRun::Of(world);
  const GamePlayManager* level = GamePlayManager::Instance(world);
  return {run.idMap, run.currentWave, level ? level->score : 0};
}

double Minutes() {
  const char* text = std::getenv("NF_SOAK_MINUTES");
  double minutes = text ? std::atof(text) : 0.0;
  return minutes > 0.0 ? minutes : kDefaultMinutes;
}

// The templates each pool of the play field holds copies of.
using Templates = std::map<std::string, std::set<std::string>>;

Templates TemplatesOf(Engine::World& world) {
  Templates templates;
  if (const Engine::GameObject* field = world.Find(kPlayField))
    for (size_t i = 0; i < field->ChildCount(); ++i)
      for (size_t k = 0; k < field->Child(i)->ChildCount(); ++k)
        templates[field->Child(i)->name].insert(field->Child(i)->Child(k)->name);
  return templates;
}

// Copies in each pool of the play field (switched on or off): what a leak would grow. With
// `known`, only the copies of the templates the pool held then: the birds of a level first
// reached later need copies of their own, as many as their largest wave, and that is no leak.
std::map<std::string, size_t> PoolSizes(Engine::World& world, const Templates* known = nullptr) {
  std::map<std::string, size_t> sizes;
  if (const Engine::GameObject* field = world.Find(kPlayField))
    for (size_t i = 0; i < field->ChildCount(); ++i) {
      const Engine::GameObject* pool = field->Child(i);
      size_t& size = sizes[pool->name];
      for (size_t k = 0; k < pool->ChildCount(); ++k)
        if (!known || (known->count(pool->name) && known->at(pool->name).count(pool->Child(k)->name))) ++size;
    }
  return sizes;
}

// The most copies of each template that each pool has had on at once.
using Peaks = std::map<std::string, std::map<std::string, size_t>>;

void TrackPeaks(Engine::World& world, Peaks& peaks) {
  const Engine::GameObject* field = world.Find(kPlayField);
  if (!field) return;
  for (size_t i = 0; i < field->ChildCount(); ++i) {
    const Engine::GameObject* pool = field->Child(i);
    std::map<std::string, size_t> on;
    for (size_t k = 0; k < pool->ChildCount(); ++k)
      if (pool->Child(k)->ActiveSelf()) ++on[pool->Child(k)->name];
    for (const auto& [name, count] : on) {
      size_t& peak = peaks[pool->name][name];
      peak = std::max(peak, count);
    }
  }
}

// The copies a pool needs at most: for each template, the most of it ever on at the end of a
// frame, and a few taken and put back within one (a volley gathers up to 12 shots and may launch
// fewer; a bonus without a weapon goes off as soon as it is placed).
size_t Needed(const Peaks& peaks, const std::string& pool) {
  size_t needed = 12;
  if (auto it = peaks.find(pool); it != peaks.end())
    for (const auto& [name, peak] : it->second) needed += peak;
  return needed;
}

struct Soak {
  explicit Soak(uint64_t seed) : runtime(Options(seed)) {
    Engine::World& w = runtime.GetWorld();
    RegisterScenes(w);
    w.LoadScene(kGameSceneName);
    w.Frame();
    GameManager& game = GameManager::Instance(w);
    game.level = 1;
    game.isEndless = true;
    game.ChangeState(Scene::GAMEPLAY);
    pilot = w.CreateObject("Autopilot")->AddComponent<Autopilot>();
    pilot->seed = seed;
    pilot->menuButtons = {"btnMoreLive", "btnAgain", "btnRestart", "btnRetry", "btnNext"};
  }

  static Engine::RuntimeOptions Options(uint64_t seed) {
    Engine::RuntimeOptions options;
    options.seed = seed;
    options.store = std::make_unique<Engine::MemoryStore>();
    // The pool bounds were taken from these seeds' runs; a shaking camera moves the pilot's
    // drags a little and so plays other runs.
    options.store->SetInt("shake", 1);
    return options;
  }

  Engine::Runtime runtime;
  Autopilot* pilot = nullptr;
};

}  // namespace

TEST(EndlessSoak, PlaysForMinutesWithoutErrorsOrGrowingPools) {
  Engine::Log::SetQuiet(true);
  const int frames = static_cast<int>(Minutes() * kFramesPerMinute);
  for (uint64_t seed : {11u, 22u, 33u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Engine::Log::ResetCounts();
    Soak soak(seed);
    Engine::World& world = soak.runtime.GetWorld();
    // Warm-up: the first half. Afterwards no pool may outgrow what it reached by then by more
    // than the largest wave could ask for once, unless its copies were all needed at once (a
    // higher weapon level keeps more shots in flight, a boss showers pickups).
    std::map<std::string, size_t> warm;
    Templates known;
    Peaks peaks;
    auto progress = Progress(world);
    int lastProgress = 0, longestStall = 0;
    for (int i = 0; i < frames; ++i) {
      world.Frame();
      TrackPeaks(world, peaks);
      if (i == frames / 2) {
        warm = PoolSizes(world);
        known = TemplatesOf(world);
      }
      if (auto now = Progress(world); now != progress) {
        progress = now;
        lastProgress = i;
      }
      longestStall = std::max(longestStall, i - lastProgress);
    }
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
    EXPECT_LT(longestStall, kMaxFramesWithoutProgress)
        << "no new score, wave or level for " << longestStall / 60 << " s of play";
    const std::map<std::string, size_t> end = PoolSizes(world, &known);
    for (const auto& [pool, size] : end) {
      const size_t before = warm.count(pool) ? warm.at(pool) : 0;
      EXPECT_LE(size, std::max(before + std::max<size_t>(before / 4, 40), Needed(peaks, pool)))
          << pool << " grew from " << before;
    }
    const Autopilot::Stats& stats = soak.pilot->GetStats();
    EXPECT_GT(stats.framesFlown, 0u) << "the pilot never flew";
    std::printf(
        "seed %llu: %.1f minutes, reached level %d, %d deaths, %d rockets, %d slow motions, longest stall %d "
        "s\n",
        static_cast<unsigned long long>(seed), Minutes(), LevelRun::Of(world).idMap, stats.deaths,
        stats.rockets, stats.slowMotions, longestStall / 60);
    for (const auto& [pool, size] : end)
      std::printf("  pool %s: %zu (at warm-up %zu, at most %zu needed at once)\n", pool.c_str(), size,
                  warm[pool], Needed(peaks, pool));
  }
}
