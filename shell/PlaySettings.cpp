/*
 * Reads and writes two play switches directly in the world's settings store, keeping no copy here,
 * so a change counts from the next read on.
 */
#include "shell/PlaySettings.h"

#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "shell/StoreKeys.h"

namespace PlaySettings {

bool ScreenShake(Engine::World& world) {
  return Engine::Services::Of(world).Store().GetInt(StoreKeys::kShake) != 1;
}

bool Relaxed(Engine::World& world) {
  return Engine::Services::Of(world).Store().GetInt(StoreKeys::kRelaxed) == 1;
}

int StartingHearts(Engine::World& world, int configured) {
  return Relaxed(world) ? kRelaxedHearts : configured;
}

void SetScreenShake(Engine::World& world, bool on) {
  // Here 1 means off, the reverse of kRelaxed below: on = true stores 0.
  Engine::Services::Of(world).Store().SetInt(StoreKeys::kShake, on ? 0 : 1);
}

void SetRelaxed(Engine::World& world, bool on) {
  Engine::Services::Of(world).Store().SetInt(StoreKeys::kRelaxed, on ? 1 : 0);
}

}  // namespace PlaySettings
