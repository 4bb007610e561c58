#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Physics.h"

// One query against N colliders set out as on a busy screen (pooled children of a container:
// two thirds moving shots, one third standing enemies), beside its yardstick: a vectorised
// brute-force scan of the same shapes that moves the same shots and tests every one of them.
// The box query lists every hit; the ray, cast straight up through the field as the laser
// casts, finds the nearest.
namespace {

constexpr float kQueryHalf = 0.6f;
constexpr float kStep = 0.05f, kTop = 6.4f, kWrap = 12.8f;
constexpr float kRayX = 0.5f, kRayY = -6.6f, kRayLength = 13.0f;

struct Layout {
  float x, y, half;
  bool moving;
};

Layout Place(int i) {
  const bool moving = i % 3 != 2;
  return {-3.4f + 6.8f * static_cast<float>((i * 37) % 100) / 99.0f,
          -6.2f + 12.4f * static_cast<float>((i * 53) % 97) / 96.0f, moving ? 0.1f : 0.35f, moving};
}

// The colliders in the engine: shots are circles, enemies boxes.
class Scene {
 public:
  explicit Scene(int n) {
    Engine::Log::SetQuiet(true);
    Engine::World& world = runtime_.GetWorld();
    physics = world.GetSystem<Engine::PhysicsSystem>();
    Engine::GameObject* pool = world.CreateObject("Pool");
    for (int i = 0; i < n; ++i) {
      const Layout l = Place(i);
      Engine::GameObject* o = world.CreateObject(l.moving ? "Shot" : "Enemy", pool);
      o->transform.localPosition = {l.x, l.y};
      if (l.moving) {
        o->AddComponent<Engine::Collider>(
            Engine::ColliderDef{.shape = Engine::ColliderShape::Circle, .radius = l.half, .isTrigger = true});
        movers_.push_back(&o->transform);
      } else {
        o->AddComponent<Engine::Collider>(
            Engine::ColliderDef{.size = {2 * l.half, 2 * l.half}, .isTrigger = true});
      }
    }
    world.RunFrames(2);
  }

  void MoveShots() {
    for (Engine::Transform* t : movers_) {
      t->localPosition.y += kStep;
      if (t->localPosition.y > kTop) t->localPosition.y -= kWrap;
    }
  }

  Engine::PhysicsSystem* physics = nullptr;

 private:
  Engine::Runtime runtime_;
  std::vector<Engine::Transform*> movers_;
};

void BM_OverlapBoxQuery(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::vector<Engine::Collider*> found;
  size_t hits = 0;
  for (auto _ : state) {
    scene.MoveShots();
    hits += scene.physics->OverlapBox({0.5f, 0.0f}, {2 * kQueryHalf, 2 * kQueryHalf}, 0.0f,
                                      Engine::kAllLayers, found);
  }
  benchmark::DoNotOptimize(hits);
}

void BM_RaycastQuery(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  float reach = 0.0f;
  for (auto _ : state) {
    scene.MoveShots();
    if (auto hit = scene.physics->Raycast({kRayX, kRayY}, {0.0f, 1.0f}, kRayLength)) reach += hit->distance;
  }
  benchmark::DoNotOptimize(reach);
}

using Lanes = float __attribute__((vector_size(32)));
constexpr int kLanes = 8;

// The same shapes as structure of arrays, padded with shapes far away.
struct Shapes {
  explicit Shapes(int n) : padded((n + kLanes - 1) / kLanes * kLanes) {
    x.assign(padded, 1e6f);
    y.assign(padded, 1e6f);
    half.assign(padded, 0.0f);
    step.assign(padded, 0.0f);
    circle.assign(padded, 0);
    for (int i = 0; i < n; ++i) {
      const Layout l = Place(i);
      x[i] = l.x;
      y[i] = l.y;
      half[i] = l.half;
      step[i] = l.moving ? kStep : 0.0f;
      circle[i] = l.moving;
    }
  }

  // Moves the shots of lanes i.. and gives their new heights (out parameters: the vectors are
  // wider than the registers a call may pass without AVX).
  void Move(int i, Lanes& py) {
    Lanes s;
    __builtin_memcpy(&py, &y[i], sizeof py);
    __builtin_memcpy(&s, &step[i], sizeof s);
    py += s;
    py = py > kTop ? py - kWrap : py;
    __builtin_memcpy(&y[i], &py, sizeof py);
  }
  static void Load(const std::vector<float>& v, int i, Lanes& l) { __builtin_memcpy(&l, &v[i], sizeof l); }
  // Moves the lanes from `i` on as a frame does, then loads their y, half-size and x.
  void Step(int i, Lanes& py, Lanes& h, Lanes& px) {
    Move(i, py);
    Load(half, i, h);
    Load(x, i, px);
  }

  int padded;
  std::vector<float> x, y, half, step;
  std::vector<int> circle;
};

void BM_BruteForceBoxScan(benchmark::State& state) {
  Shapes shapes(static_cast<int>(state.range(0)));
  std::vector<int> out(shapes.padded);
  const float qx = 0.5f, qy = 0.0f;
  size_t hits = 0;
  for (auto _ : state) {
    int count = 0;
    for (int i = 0; i < shapes.padded; i += kLanes) {
      Lanes py, h, dx;
      shapes.Step(i, py, h, dx);
      dx -= qx;
      Lanes dy = py - qy;
      dx = dx < 0 ? -dx : dx;
      dy = dy < 0 ? -dy : dy;
      auto boxes = (dx <= h + kQueryHalf) & (dy <= h + kQueryHalf);
      for (int k = 0; k < kLanes; ++k) {
        if (!boxes[k]) continue;
        // A circle that passes the box test may still miss the corner.
        const float cx = dx[k] > kQueryHalf ? dx[k] - kQueryHalf : 0.0f;
        const float cy = dy[k] > kQueryHalf ? dy[k] - kQueryHalf : 0.0f;
        if (shapes.circle[i + k] && cx * cx + cy * cy > h[k] * h[k]) continue;
        out[count++] = i + k;
      }
    }
    hits += static_cast<size_t>(count);
    benchmark::DoNotOptimize(out.data());
  }
  benchmark::DoNotOptimize(hits);
}

void BM_BruteForceRayScan(benchmark::State& state) {
  Shapes shapes(static_cast<int>(state.range(0)));
  float reach = 0.0f;
  for (auto _ : state) {
    float best = kRayLength;
    int nearest = -1;
    for (int i = 0; i < shapes.padded; i += kLanes) {
      Lanes py, h, dx;
      shapes.Step(i, py, h, dx);
      dx -= kRayX;
      dx = dx < 0 ? -dx : dx;
      const Lanes above = py - kRayY;  // of the shape's centre over the ray's start
      auto crossed = (dx <= h) & (above + h >= 0.0f) & (above - h <= kRayLength);
      for (int k = 0; k < kLanes; ++k) {
        if (!crossed[k]) continue;
        // Where the ray enters: a box's bottom side, or the circle's lower rim at that offset.
        const float t = above[k] - (shapes.circle[i + k] ? std::sqrt(h[k] * h[k] - dx[k] * dx[k]) : h[k]);
        if (t < 0.0f || t > best || (t == best && nearest >= 0)) continue;  // the first of equals stays
        best = t;
        nearest = i + k;
      }
    }
    if (nearest >= 0) reach += best;
  }
  benchmark::DoNotOptimize(reach);
}

#define QUERY_SIZES ->Arg(50)->Arg(100)->Arg(160)->Arg(300)->Arg(500)
#define QUERY_RUNS ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)
BENCHMARK(BM_OverlapBoxQuery) QUERY_SIZES QUERY_RUNS;
BENCHMARK(BM_BruteForceBoxScan) QUERY_SIZES QUERY_RUNS;
BENCHMARK(BM_RaycastQuery) QUERY_SIZES QUERY_RUNS;
BENCHMARK(BM_BruteForceRayScan) QUERY_SIZES QUERY_RUNS;

}  // namespace

BENCHMARK_MAIN();
