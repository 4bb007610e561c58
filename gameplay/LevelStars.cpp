/*
 * Rates a won level by the hits and continues it took and keeps the best rating per level in the
 * settings store, where a result no better than the kept one changes nothing.
 */
#include "gameplay/LevelStars.h"

#include <algorithm>

#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "shell/StoreKeys.h"

namespace LevelStars {

int Of(int hitsTaken, int continues) {
  // Checked first, so one continue gives 1 star even with no hits counted.
  if (continues > 0) return 1;
  return hitsTaken > 0 ? 2 : kMost;
}

std::string Key(int level) { return std::string(StoreKeys::kStars) + std::to_string(level); }

int Best(Engine::World& world, int level) {
  if (level < 1 || level > kLevels) return 0;
  // A damaged value reads as what it can mean.
  return std::clamp(Engine::Services::Of(world).Store().GetInt(Key(level)), 0, kMost);
}

void Keep(Engine::World& world, int level, int stars) {
  if (level < 1 || level > kLevels || stars <= Best(world, level)) return;
  Engine::Services::Of(world).Store().SetInt(Key(level), std::clamp(stars, 0, kMost));
}

}  // namespace LevelStars
