#pragma once
#include <string>
#include <vector>

namespace Engine {
class World;
}

class LoadMap;

// Simple templates of the level's enemies, meteors and bosses for the loader's tests, so that a
// level can be played through without the real fights. They answer the loader's messages ("Init",
// "SetBonus", SetPath for path waves, "MoveDone" for bosses) and the player's "OnHit", and
// hide on the Disable event. A lifetime above 0 makes enemies and bosses die by themselves
// that many game seconds after they are placed (a level plays through with no ship).
struct BasicTemplateOptions {
  float enemyLifetime = 0.0f;
  float bossLifetime = 0.0f;
  // Whether to take the place of real templates of the same names registered before.
  bool replace = false;
};

// Registers one template per kind, named as the kind ("Enemy4", "ThienThach2", "Boss3"),
// except where a real template of that name is already registered (unless `replace`); real
// templates registered later take the place of these.
void RegisterBasicEnemyTemplates(Engine::World& world, BasicTemplateOptions options = {});
// Fills the loader's template lists with those names.
void UseBasicEnemyTemplates(LoadMap& loader);
