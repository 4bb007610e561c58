#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/HeavyScene.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"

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

// The yardstick: what the contact pass does, done by brute force and vectorised. Every pair of
// the 360 circles is tested (shots against shots too, as the pass must), the touching pairs
// are listed in key order, and the list is compared with the last step's to find the pairs
// that began to touch.
constexpr int kLanes = 4;  // SSE, there on every x86-64

void BM_BruteForceOverlap(benchmark::State& state) {
  const int n = HeavyScene::kShots + HeavyScene::kEnemies;
  const int padded = (n + kLanes - 1) / kLanes * kLanes + kLanes;
  std::vector<float> x(padded, 1e6f), y(padded, 1e6f), r(padded, 0.0f), step(padded, 0.0f);
  for (int i = 0; i < HeavyScene::kShots; ++i) {
    x[i] = -3.5f + 7.0f * static_cast<float>(i % 30) / 29.0f;
    y[i] = -6.4f + 0.04f * static_cast<float>(i);
    r[i] = 0.1f;
    step[i] = 0.18f;
  }
  for (int k = 0; k < HeavyScene::kEnemies; ++k) {
    const int i = HeavyScene::kShots + k;
    x[i] = -3.0f + 0.6f * static_cast<float>(k % 10);
    y[i] = 1.0f + 0.7f * static_cast<float>(k / 10);
    r[i] = 0.3f;
  }
  std::vector<uint64_t> touching, current, began;
  touching.reserve(1024);
  current.reserve(1024);
  began.reserve(1024);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      y[i] += step[i];
      if (y[i] > 6.4f) y[i] -= 12.8f;
    }
    current.clear();
    for (int i = 0; i < n; ++i) {
      const __m128 xi = _mm_set1_ps(x[i]), yi = _mm_set1_ps(y[i]), ri = _mm_set1_ps(r[i]);
      for (int j0 = (i + 1) / kLanes * kLanes; j0 < n; j0 += kLanes) {
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(&x[j0]), xi);
        const __m128 dy = _mm_sub_ps(_mm_loadu_ps(&y[j0]), yi);
        const __m128 rr = _mm_add_ps(_mm_loadu_ps(&r[j0]), ri);
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        auto bits = static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(d2, _mm_mul_ps(rr, rr))));
        while (bits) {
          const int k = __builtin_ctz(bits);
          bits &= bits - 1;
          const int j = j0 + k;
          if (j > i && j < n) current.push_back((static_cast<uint64_t>(i) << 32) | static_cast<uint32_t>(j));
        }
      }
    }
    began.clear();
    std::set_difference(current.begin(), current.end(), touching.begin(), touching.end(),
                        std::back_inserter(began));
    touching.swap(current);
    benchmark::DoNotOptimize(began.data());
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
