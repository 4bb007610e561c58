#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/HeavyScene.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"

// Counts heap allocations, so the benchmarks can show that a steady frame makes none.
namespace {
std::atomic<long> g_allocations{0};
}
// GCC 12 warns falsely about free() in a replaced operator delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// A whole frame of the heavy scene, no drawing.
void BM_HeavyFrame(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  Engine::Runtime runtime;
  Engine::World& world = runtime.GetWorld();
  HeavyScene::Build(world);
  world.RunFrames(120);  // warm: bodies settle, buffers reach their size
  long before = g_allocations.load();
  long frames = 0;
  for (auto _ : state) {
    world.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_HeavyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The contact pass alone: one physics step over 300 moving shots and 60 enemies.
void BM_ContactPass(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  Engine::Runtime runtime;
  Engine::World& world = runtime.GetWorld();
  HeavyScene::Build(world, true, false);
  world.RunFrames(10);
  auto* physics = world.GetSystem<Engine::PhysicsSystem>();
  std::vector<Engine::GameObject*> shots;
  for (size_t i = 0; i < world.RootCount(); ++i)
    if (world.Root(i)->name == "Shot") shots.push_back(world.Root(i));
  for (auto _ : state) {
    for (Engine::GameObject* s : shots) {
      auto& p = s->transform.localPosition;
      p.y += 0.18f;
      if (p.y > 6.4f) p.y -= 12.8f;
    }
    physics->OnPhysicsStep(Engine::World::kFixedDeltaTime);
  }
}
BENCHMARK(BM_ContactPass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The yardstick: a plain circle-overlap loop over the same 300 x 60 shapes.
void BM_BruteForceOverlap(benchmark::State& state) {
  struct Circle {
    float x, y, r;
  };
  std::vector<Circle> shots, enemies;
  for (int i = 0; i < HeavyScene::kShots; ++i)
    shots.push_back(
        {-3.5f + 7.0f * static_cast<float>(i % 30) / 29.0f, -6.4f + 0.04f * static_cast<float>(i), 0.1f});
  for (int i = 0; i < HeavyScene::kEnemies; ++i)
    enemies.push_back(
        {-3.0f + 0.6f * static_cast<float>(i % 10), 1.0f + 0.7f * static_cast<float>(i / 10), 0.3f});
  for (auto _ : state) {
    int touching = 0;
    for (Circle& s : shots) {
      s.y += 0.18f;
      if (s.y > 6.4f) s.y -= 12.8f;
      for (const Circle& e : enemies) {
        float dx = s.x - e.x, dy = s.y - e.y, rr = s.r + e.r;
        touching += dx * dx + dy * dy < rr * rr;
      }
    }
    benchmark::DoNotOptimize(touching);
  }
}
BENCHMARK(BM_BruteForceOverlap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Destroying N objects (each with a component and a child) in one frame: the time per object
// should not grow with N.
void BM_DestroyMany(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  Engine::Runtime runtime;
  Engine::World& world = runtime.GetWorld();
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Engine::GameObject*> doomed(n);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < n; ++i) {
      doomed[i] = world.CreateObject("Effect");
      doomed[i]->AddComponent<HeavyScene::Sway>();
      world.CreateObject("Spark", doomed[i]);
    }
    world.Frame();
    state.ResumeTiming();
    for (Engine::GameObject* o : doomed) world.Destroy(o);
    world.Frame();
  }
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyMany)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
