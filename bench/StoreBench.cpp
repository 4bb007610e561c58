// Settings writes as the game makes them, one at a time on the game thread: the mean cost and
// the slowest write of each run, which is what a frame would feel. Folding the journal into
// the file happens on the store's worker thread, so no write should come near a frame's
// 4 ms. The file lives in the temporary folder, on this machine's disk (shared and noisy: a
// sync of another program can hold up any write).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

namespace {

void BM_SettingsWrite(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  const auto dir = std::filesystem::temp_directory_path() / ("nf-store-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  auto store = Engine::SqliteStore::Open(dir / "settings.sqlite");
  // The first write of a session makes the journal files; the game makes it at start-up.
  store->SetInt("coin", 0);
  double slowest = 0.0;
  int32_t value = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    store->SetInt("coin" + std::to_string(value % 8), value);
    slowest = std::max(
        slowest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    ++value;
  }
  state.counters["slowest_us"] = slowest;
  store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsWrite)->Iterations(5000)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
