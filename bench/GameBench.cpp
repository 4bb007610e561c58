#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "bench/AllocationCounter.h"
#include "enemies/MapParser.h"
#include "gameplay/MapData.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"

// Real play: the shipped game with the autopilot at a level, under a heap-allocation counter.
namespace {

// The level's first 20 s (its loading, the first waves filling the pools) are left out; the
// counted frames are the next minute of play.
constexpr int kWarmFrames = 1200;
constexpr int kCountedFrames = 3600;

void BM_RealLevelFrame(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  const std::string level = std::to_string(state.range(0));
  std::string error;
  auto options = CommandLine::Parse(
      {"--headless", "--autoplay", "--continues", "--level", level, "--seed", "3", "--set", "coin=1000000"},
      error);
  GameSession session(*options, NF_SOURCE_DATA_DIR, std::make_unique<Engine::MemoryStore>());
  Engine::World& world = session.GetWorld();
  world.RunFrames(kWarmFrames);
  long frames = 0, framesWithAllocations = 0;
  const long start = g_allocations.load();
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    world.Frame();
    ++frames;
    if (g_allocations.load(std::memory_order_relaxed) != before) ++framesWithAllocations;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - start) / static_cast<double>(frames);
  state.counters["frames_allocating"] = static_cast<double>(framesWithAllocations);
}
BENCHMARK(BM_RealLevelFrame)->Arg(10)->Arg(20)->Iterations(kCountedFrames)->Unit(benchmark::kMicrosecond);

// A level file from its text to a checked level, as the loading screen does it halfway through.
void BM_ReadLevel(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  Engine::Resources::SetDataDir(NF_SOURCE_DATA_DIR);
  const int level = static_cast<int>(state.range(0));
  Engine::Loaded<std::string> text = Engine::Resources::LoadText(Qelto::MapResourcePath(level));
  if (!text) {
    state.SkipWithError("the level file could not be read");
    return;
  }
  for (auto _ : state) {
    Qelto::MapParseResult result = Qelto::MapParser::Parse(*text, text.file);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ReadLevel)->Arg(10)->Arg(20)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
