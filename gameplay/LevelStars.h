#pragma once
#include <string>

namespace Engine {
class World;
}

// The stars a won level earns, and the best kept per level (stored "stars" + the level):
// three for a win without a hit and without a continue, two for one without a continue (hearts
// lost in relaxed play), one for a win that took continues.
namespace LevelStars {

inline constexpr int kMost = 3;
inline constexpr int kLevels = 20;  // levels that keep stars

int Of(int hitsTaken, int continues);
std::string Key(int level);
// 0 before the level is won (and for a level without stars).
int Best(Engine::World& world, int level);
// Keeps `stars` for `level` when it beats the best so far.
void Keep(Engine::World& world, int level, int stars);

}  // namespace LevelStars
