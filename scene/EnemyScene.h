#pragma once
#include "scene/EnemyData.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

class EnemyManager;
class LoadMap;
struct GameSceneParts;

// The enemy side of the in-level screen: the templates of every enemy kind, meteor and
// pickup, the attack scheduler with its pickup and missile pools, and the floor below the
// play field where falling things end.
namespace EnemyScene {

inline constexpr int kItemLayer = 10;  // pickups and enemy bombs: the ship's shots pass them
// The bodies of enemies, meteors and bosses: solid, so that the ship rams them, and apart from
// the pickups, which pass them as they always have.
inline constexpr int kEnemyLayer = 11;
inline constexpr const char* kFloor = "NenDuoi";
inline constexpr int kEnemyOrder = 8;
inline constexpr int kItemOrder = 12;

// Templates named after their kinds ("Enemy4", "ThienThach2", "DuiGa").
void RegisterEnemyTemplates(Engine::World& world, const EnemyData& data);
void RegisterMeteorTemplates(Engine::World& world, const EnemyData& data);
void RegisterItemTemplates(Engine::World& world, const EnemyData& data);

struct Links {
  Engine::GameObject* playField = nullptr;     // where the floor goes
  Engine::GameObject* items = nullptr;         // the scheduler's object: pickups are its children
  Engine::GameObject* enemyBullets = nullptr;  // the missiles' pool
  LoadMap* loader = nullptr;                   // takes the templates and drops the bought bonuses
};

// Registers every template, gives the loader their names, and builds the scheduler and the
// floor. Returns the scheduler.
EnemyManager* Build(Engine::World& world, const Links& links, const EnemyData& data = EnemyData::Load());
// The same for the scene "Game" under construction.
EnemyManager* Build(GameSceneParts& parts);

}  // namespace EnemyScene
