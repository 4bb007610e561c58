#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Engine {
class BulletPool;
class GameObject;
class World;
}  // namespace Engine

struct GameSceneParts;

// The bosses and their shots as data/Bosses.json describes them: one template per boss kind
// ("Boss1" ... "Boss7", as the level loader names them), each playing one of the file's
// behaviours, named by what they do (`behaviours`: how it attacks, its movement, drops and
// traits; the entry may change any of them), with its art, hit box, health bar, explosion and
// shot patterns; the bullet templates of the patterns ("BulletBoss" and its variants) and the
// homing missile ("BulletEnemy12"). A behaviour with `"shots": "eggs"` makes the egg boss
// (`Boss`), any other the pattern boss; each shipped behaviour has its own class
// (enemies/BossKinds.h).
//
// A file that cannot be read, or an entry with a bad value, is reported with the file and the
// field; the entries that are sound are still registered. Returns whether all were.
bool RegisterBossTemplates(Engine::World& world);
// The same from a document already read; `file` names it in messages.
bool RegisterBossTemplates(Engine::World& world, const nlohmann::json& document, const std::string& file);
// The pooled container of every boss-pattern bullet, a child of `parent`.
Engine::BulletPool* BuildBossBulletPool(Engine::World& world, Engine::GameObject* parent);
// Both of the above for scene "Game": the pool lives in the play field.
void BuildBosses(GameSceneParts& parts);
