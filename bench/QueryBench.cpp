#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Physics.h"

// One box query against N colliders set out as on a busy screen (pooled children of a
// container: two thirds moving shots, one third standing enemies), beside the yardstick: a
// vectorised brute-force scan of the same shapes that moves the same shots and lists every hit.
namespace {

constexpr float kQueryHalf = 0.6f;

struct Layout {
  float x, y, half;
  bool moving;
};

Layout Place(int i) {
  const bool moving = i % 3 != 2;
  return {-3.4f + 6.8f * static_cast<float>((i * 37) % 100) / 99.0f,
          -6.2f + 12.4f * static_cast<float>((i * 53) % 97) / 96.0f, moving ? 0.1f : 0.35f, moving};
}

void BM_OverlapBoxQuery(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  Engine::Runtime runtime;
  Engine::World& world = runtime.GetWorld();
  auto* physics = world.GetSystem<Engine::PhysicsSystem>();
  Engine::GameObject* pool = world.CreateObject("Pool");
  std::vector<Engine::Transform*> movers;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const Layout l = Place(i);
    Engine::GameObject* o = world.CreateObject(l.moving ? "Shot" : "Enemy", pool);
    o->transform.localPosition = {l.x, l.y};
    if (l.moving) {
      o->AddComponent<Engine::Collider>(
          Engine::ColliderDef{.shape = Engine::ColliderShape::Circle, .radius = l.half, .isTrigger = true});
      movers.push_back(&o->transform);
    } else {
      o->AddComponent<Engine::Collider>(
          Engine::ColliderDef{.size = {2 * l.half, 2 * l.half}, .isTrigger = true});
    }
  }
  world.RunFrames(2);
  std::vector<Engine::Collider*> found;
  size_t hits = 0;
  for (auto _ : state) {
    for (Engine::Transform* t : movers) {
      t->localPosition.y += 0.05f;
      if (t->localPosition.y > 6.4f) t->localPosition.y -= 12.8f;
    }
    hits +=
        physics->OverlapBox({0.5f, 0.0f}, {2 * kQueryHalf, 2 * kQueryHalf}, 0.0f, Engine::kAllLayers, found);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_OverlapBoxQuery)
    ->Arg(50)
    ->Arg(160)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

using Lanes = float __attribute__((vector_size(32)));
constexpr int kLanes = 8;

void BM_BruteForceBoxScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int padded = (n + kLanes - 1) / kLanes * kLanes;
  // Structure of arrays, padded with shapes far away.
  std::vector<float> x(padded, 1e6f), y(padded, 1e6f), half(padded, 0.0f), step(padded, 0.0f);
  std::vector<int> circle(padded, 0);
  for (int i = 0; i < n; ++i) {
    const Layout l = Place(i);
    x[i] = l.x;
    y[i] = l.y;
    half[i] = l.half;
    step[i] = l.moving ? 0.05f : 0.0f;
    circle[i] = l.moving;
  }
  std::vector<int> out(padded);
  const float qx = 0.5f, qy = 0.0f;
  size_t hits = 0;
  for (auto _ : state) {
    int count = 0;
    for (int i = 0; i < padded; i += kLanes) {
      Lanes px, py, h, s;
      __builtin_memcpy(&px, &x[i], sizeof px);
      __builtin_memcpy(&py, &y[i], sizeof py);
      __builtin_memcpy(&h, &half[i], sizeof h);
      __builtin_memcpy(&s, &step[i], sizeof s);
      py += s;
      py = py > 6.4f ? py - 12.8f : py;
      __builtin_memcpy(&y[i], &py, sizeof py);
      Lanes dx = px - qx, dy = py - qy;
      dx = dx < 0 ? -dx : dx;
      dy = dy < 0 ? -dy : dy;
      auto boxes = (dx <= h + kQueryHalf) & (dy <= h + kQueryHalf);
      for (int k = 0; k < kLanes; ++k) {
        if (!boxes[k]) continue;
        // A circle that passes the box test may still miss the corner.
        const float cx = dx[k] > kQueryHalf ? dx[k] - kQueryHalf : 0.0f;
        const float cy = dy[k] > kQueryHalf ? dy[k] - kQueryHalf : 0.0f;
        if (circle[i + k] && cx * cx + cy * cy > h[k] * h[k]) continue;
        out[count++] = i + k;
      }
    }
    hits += static_cast<size_t>(count);
    benchmark::DoNotOptimize(out.data());
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BruteForceBoxScan)
    ->Arg(50)
    ->Arg(160)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
