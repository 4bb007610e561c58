/*
 * Looks up the two upgrade multipliers: each public function picks its configured table, store key
 * and first level, and leaves the reading to TableValue.
 */
#include "gameplay/WeaponPower.h"

#include <algorithm>

#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

namespace WeaponPower {

namespace {

float TableValue(Engine::World& world, const std::vector<float>& table, std::string_view key,
                 int firstLevel) {
  Engine::Services* services = world.GetSystem<Engine::Services>();
  if (table.empty()) return 1.0f;
  int level = services ? services->Store().GetInt(key, firstLevel) : firstLevel;
  // With 5 entries a stored 9 reads entry 4 and a stored -2 reads entry 0. The empty check above
  // must come first, since a size of 0 would make the upper bound -1.
  level = std::clamp(level, 0, static_cast<int>(table.size()) - 1);
  return table[static_cast<size_t>(level)];
}

}  // namespace

float Multiplier(Engine::World& world) {
  GameManager* manager = GameManager::Registered(world);
  return manager ? TableValue(world, manager->config.dataGame.valuePower, StoreKeys::kPower, 1) : 1.0f;
}

float MaxModeMultiplier(Engine::World& world) {
  GameManager* manager = GameManager::Registered(world);
  return manager ? TableValue(world, manager->config.dataGame.valueMax, StoreKeys::kMaxPower, 0) : 1.0f;
}

}  // namespace WeaponPower
