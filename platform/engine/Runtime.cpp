#include "platform/engine/Runtime.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Synth.h"
#include "platform/core/InputFile.h"
#include "platform/core/Resources.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/paths/PathLibrary.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/shots/Shots.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"

namespace Engine {
namespace {

// Sounds are recipes in data/sounds. A device that only keeps time gets their lengths when
// first played; a real one has them rendered ahead of time, away from the frames, or read from
// the cache of an earlier run.
std::optional<AudioClip> RenderRecipe(const ClipCache& cache, std::string_view name, bool withSamples) {
  auto path = Resources::Find("sounds/" + std::string(name) + ".json");
  if (!path.value) return std::nullopt;
  const std::string file = (Resources::DataDir() / *path.value).string();
  if (!withSamples)
    return AudioClip::Silent(std::string(name), static_cast<float>(Synth::MeasureFile(file).seconds));
  // A recipe that cannot be read or is too large to be one is left to the synth to report.
  const std::optional<std::string> recipe = InputFile::Read(file, Synth::kMaxRecipeBytes).bytes;
  if (!recipe)
    return AudioClip::FromSamples(std::string(name), Synth::RenderFile(file).samples, Synth::kSampleRate);
  if (std::optional<std::vector<int16_t>> kept = cache.Read(name, *recipe))
    return AudioClip::FromSamples(std::string(name), std::move(*kept), Synth::kSampleRate);
  SoundClip clip = Synth::RenderText(*recipe, file);
  if (clip.error.empty()) cache.Write(name, *recipe, clip.samples);
  return AudioClip::FromSamples(std::string(name), std::move(clip.samples), Synth::kSampleRate);
}

// Every recipe, the short effects first: they are rendered in a moment, and the long music loops
// are asked for (and so hurried) by name when a screen starts them.
std::vector<std::string> SoundCatalogue() {
  std::vector<std::pair<uintmax_t, std::string>> found;
  // A folder that cannot be read lists nothing: every sound is then made when first played.
  std::error_code error;
  for (std::filesystem::directory_iterator it(Resources::DataDir() / "sounds", error), end;
       !error && it != end; it.increment(error))
    if (it->path().extension() == ".json")
      found.emplace_back(it->file_size(error), it->path().stem().string());
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [size, name] : found) names.push_back(std::move(name));
  return names;
}

// Above every effect (the longest is 141 KB) and below every music loop.
constexpr size_t kLetGoClipsAbove = 1 << 20;

}  // namespace

Runtime::Runtime(RuntimeOptions options) : world_(std::make_unique<World>()) {
  World& w = *world_;
  w.Rng().Seed(options.seed);
  if (!options.dataDir.empty()) Resources::SetDataDir(options.dataDir);
  // Registration order is call order within each step of the frame: input is read before
  // colliders and the UI take their presses.
  w.AddSystem<Services>(std::move(options.store), options.platformName);
  w.AddSystem<InputSystem>();
  w.AddSystem<UISystem>();
  w.AddSystem<PhysicsSystem>();
  w.AddSystem<TweenSystem>();
  w.AddSystem<PathLibrary>()->Load();
  w.AddSystem<ShotLibrary>()->LoadGamePatterns();
  w.AddSystem<RenderSystem>();
  ClipLibrary& clips = w.AddSystem<AudioSystem>()->Clips();
  // With a cache on disk a music loop (5-6 MB) is read back on the worker when asked for
  // again: only the ones playing stay in memory.
  if (!options.soundCache.empty()) clips.SetLetGoAbove(kLetGoClipsAbove);
  clips.SetLoader(
      [cache = std::make_shared<const ClipCache>(std::move(options.soundCache))](
          std::string_view name, bool withSamples) { return RenderRecipe(*cache, name, withSamples); });
  clips.SetCatalogue(SoundCatalogue);
}

Runtime::~Runtime() = default;

}  // namespace Engine
