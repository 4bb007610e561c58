#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/SdlRenderer.h"

// 2,000 sprites drawn by our renderer against the same quads handed to SDL_RenderGeometry
// as ready-made vertex batches: how much our per-quad work (camera transform, texture look-up,
// batching) adds on top of SDL's own drawing. Software renderer on a 540 x 960 surface, so it
// runs without a display. Arguments: sprite size in hundredths of a world unit (tiny sprites
// leave little for the rasteriser to do, so they show our own per-quad work most plainly), the
// sprite count and how many runs of one texture they come in. The last case is shaped like a
// frame of play: about a hundred sprites (two hundred triangles) in thirty runs.

namespace {

// NF_DATA_DIR when set, else the repository's data/ beside this file.
std::string DataDir() {
  if (const char* dir = std::getenv("NF_DATA_DIR")) return dir;
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/bench/")) + "/data";
}

const char* const kArt[] = {"ship", "coin", "shield", "test_sprite"};

struct Scene {
  Scene() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    camera.SetWindowSize(540, 960);
    drawer = std::make_unique<Engine::SdlRenderer>(renderer, DataDir(), Engine::DefaultFontPath());
  }
  ~Scene() {
    drawer.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }

  // Sprites in `runs` runs as their sorting orders put them (neighbouring runs differ in
  // texture), scattered and turned.
  void Build(float size, int sprites, int runs) {
    list.Clear();
    Engine::Random random(7);
    for (int i = 0; i < sprites; ++i) {
      Engine::WorldQuad q;
      const int run = i * runs / sprites;
      q.sprite = kArt[run % 4];
      q.sortingOrder = run;
      q.center = {random.Range(-3.4f, 3.4f), random.Range(-6.2f, 6.2f)};
      q.size = {size, size};
      q.rotation = random.Range(0.0f, 360.0f);
      list.Add(q);
    }
    list.SortWorld();
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Engine::Camera camera;
  std::unique_ptr<Engine::SdlRenderer> drawer;
  Engine::DrawList list;
};

void BM_OurRenderer(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  Scene scene;
  scene.Build(static_cast<float>(state.range(0)) / 100.0f, static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
  scene.drawer->Present(scene.list, scene.camera);  // warm: art rasterised, buffers grown
  for (auto _ : state) {
    scene.drawer->Present(scene.list, scene.camera);
    SDL_RenderFlush(scene.renderer);
  }
  state.counters["geometry_calls"] = scene.drawer->GeometryCalls();
}
void Cases(benchmark::internal::Benchmark* b) {
  b->Args({60, 2000, 4})->Args({4, 2000, 4})->Args({60, 100, 30});
  // Long enough runs that the medians of nine stay within a few per cent of each other.
  b->MinTime(0.5)->Unit(benchmark::kMicrosecond)->Repetitions(9);
}
BENCHMARK(BM_OurRenderer)->Apply(Cases);

// The yardstick: the same quads as vertex and index arrays built once, one
// SDL_RenderGeometry per texture, after the same clear.
void BM_RawGeometry(benchmark::State& state) {
  Engine::Log::SetQuiet(true);
  Scene scene;
  scene.Build(static_cast<float>(state.range(0)) / 100.0f, static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
  struct Batch {
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  std::vector<Batch> batches;
  for (const Engine::WorldQuad& q : scene.list.World()) {
    SDL_Texture* texture = scene.drawer->Art().Get(q.sprite).texture;
    if (batches.empty() || batches.back().texture != texture) batches.push_back({texture, {}, {}});
    Batch& b = batches.back();
    int base = static_cast<int>(b.vertices.size());
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
      Engine::Vector2 local{(us[k] - 0.5f) * q.size.x, (0.5f - vs[k]) * q.size.y};
      Engine::Vector2 p = scene.camera.WorldToScreen(q.center + Engine::Rotate(local, q.rotation));
      b.vertices.push_back({{p.x, p.y}, {255, 255, 255, 255}, {us[k], vs[k]}});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) b.indices.push_back(base + i);
  }
  SDL_Rect viewport{0, 0, 540, 960};
  SDL_SetRenderDrawBlendMode(scene.renderer, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(scene.renderer, 0, 0, 0, 255);
    SDL_RenderClear(scene.renderer);
    SDL_RenderFillRect(scene.renderer, &viewport);
    for (const Batch& b : batches)
      SDL_RenderGeometry(scene.renderer, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                         b.indices.data(), static_cast<int>(b.indices.size()));
    SDL_RenderFlush(scene.renderer);
  }
  state.counters["geometry_calls"] = static_cast<double>(batches.size());
}
BENCHMARK(BM_RawGeometry)->Apply(Cases);

// Prints as usual, keeps each run's median and prints ours over the yardstick at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [args, ours] : medians_["BM_OurRenderer"]) {
      auto raw = medians_["BM_RawGeometry"].find(args);
      if (raw == medians_["BM_RawGeometry"].end() || raw->second <= 0) continue;
      std::printf("size/100, sprites, runs %s: ours %.1f us, raw batch %.1f us, ratio %.3f (goal <= 1.10)\n",
                  args.c_str(), ours, raw->second, ours / raw->second);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
