#include "platform/engine/Runtime.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Resources.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/paths/PathLibrary.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"

namespace Engine {

Runtime::Runtime(RuntimeOptions options) : world_(std::make_unique<World>()) {
  World& w = *world_;
  w.Rng().Seed(options.seed);
  if (!options.dataDir.empty()) Resources::SetDataDir(options.dataDir);
  // Registration order is call order within each step of the frame: input is read before
  // the UI and colliders take their presses, the UI claims a press before the colliders.
  w.AddSystem<Services>(std::move(options.store), options.platformName);
  w.AddSystem<InputSystem>();
  w.AddSystem<UISystem>();
  w.AddSystem<PhysicsSystem>();
  w.AddSystem<TweenSystem>();
  w.AddSystem<PathLibrary>();
  w.AddSystem<RenderSystem>();
  w.AddSystem<AudioSystem>();
}

Runtime::~Runtime() = default;

}  // namespace Engine
