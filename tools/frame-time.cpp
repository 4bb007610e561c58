// frame-time: runs the game headless as the command line asks (same options as the game:
// --level 20 --autoplay --seed 3 --frames 3600 ...) and prints the CPU time of its frames
// (mean, p99, max) and the heap allocations per frame, over the start-up frames and over the
// steady frames after them. Data from the source tree unless --data-dir says otherwise.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "bench/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"

namespace {

// The first second holds the scene's building and the level's loading.
constexpr size_t kStartFrames = 60;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Report(const char* what, std::vector<double> ms, long allocations, size_t framesWithAllocations) {
  if (ms.empty()) return;
  double sum = 0.0;
  for (double m : ms) sum += m;
  const size_t n = ms.size();
  std::sort(ms.begin(), ms.end());
  const double p99 = ms[std::min(n - 1, n * 99 / 100)];
  std::printf(
      "%-8s %6zu frames  mean %.3f ms  p99 %.3f ms  max %.3f ms  allocations %.2f per frame (%zu frames with "
      "any)\n",
      what, n, sum / static_cast<double>(n), p99, ms.back(),
      static_cast<double>(allocations) / static_cast<double>(n), framesWithAllocations);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  args.push_back("--headless");
  std::string error;
  std::optional<CommandLine> cl = CommandLine::Parse(args, error);
  if (!cl || cl->help) {
    std::fprintf(stderr, "%s\nusage: frame-time [game options]  (default --frames 3600)\n", error.c_str());
    return cl ? 0 : 2;
  }
  if (cl->frames <= 0) cl->frames = 3600;
  Engine::Log::SetQuiet(true);
  const std::string dataDir = !cl->dataDir.empty() ? cl->dataDir : std::string(NF_SOURCE_DATA_DIR);
  GameSession session(*cl, dataDir, std::make_unique<Engine::MemoryStore>());
  if (!session.LevelExists()) {
    std::fprintf(stderr, "frame-time: there is no level %d\n", cl->level);
    return 2;
  }
  Engine::World& world = session.GetWorld();
  std::vector<double> startMs, steadyMs;
  long startAllocs = 0, steadyAllocs = 0;
  size_t startWith = 0, steadyWith = 0;
  for (int i = 0; i < cl->frames; ++i) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    const double t0 = ThreadCpuSeconds();
    world.Frame();
    const double ms = (ThreadCpuSeconds() - t0) * 1000.0;
    const long made = g_allocations.load(std::memory_order_relaxed) - before;
    const bool start = static_cast<size_t>(i) < kStartFrames;
    (start ? startMs : steadyMs).push_back(ms);
    (start ? startAllocs : steadyAllocs) += made;
    if (made > 0) ++(start ? startWith : steadyWith);
  }
  Report("start-up", startMs, startAllocs, startWith);
  Report("steady", steadyMs, steadyAllocs, steadyWith);
  return 0;
}
