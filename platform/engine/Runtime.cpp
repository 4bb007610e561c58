#include "platform/engine/Runtime.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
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

// Sounds are recipes in data/sounds, rendered by the synthesizer when first played.
std::optional<AudioClip> RenderRecipe(std::string_view name) {
  auto path = Resources::Find("sounds/" + std::string(name) + ".json");
  if (!path.value) return std::nullopt;
  SoundClip clip = Synth::RenderFile((Resources::DataDir() / *path.value).string());
  return AudioClip::FromSamples(std::string(name), std::move(clip.samples), Synth::kSampleRate);
}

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
  w.AddSystem<AudioSystem>()->Clips().SetLoader(RenderRecipe);
}

Runtime::~Runtime() = default;

}  // namespace Engine
