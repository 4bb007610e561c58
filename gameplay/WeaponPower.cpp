#include "gameplay/WeaponPower.h"

#include <algorithm>

#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

namespace WeaponPower {

float Multiplier(Engine::World& world) {
  GameManager* manager = GameManager::Registered();
  Engine::Services* services = world.GetSystem<Engine::Services>();
  if (!manager || manager->config.dataGame.valuePower.empty()) return 1.0f;
  const std::vector<float>& table = manager->config.dataGame.valuePower;
  int level = services ? services->Store().GetInt(StoreKeys::kPower, 1) : 1;
  level = std::clamp(level, 0, static_cast<int>(table.size()) - 1);
  return table[static_cast<size_t>(level)];
}

}  // namespace WeaponPower
