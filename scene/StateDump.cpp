/*
 * Reads the running world and turns it into either one JSON document or a list of hashes, one per
 * part of the state. Json and Hashes share the section builders Manager, Level, Loader, Store and
 * Ship, so a field added to one of those shows up in the dump and also changes that section's
 * hash. Level, Loader and Ship all go through ShownLevel and become JSON null when the in-level
 * screen is not showing. The object lists come from walking the tree down from the world's roots.
 */
#include "scene/StateDump.h"

#include <map>
#include <nlohmann/json.hpp>

#include "enemies/BossBehaviour.h"
#include "enemies/BulletBoss.h"
#include "enemies/BulletEnemy12.h"
#include "enemies/Enemy.h"
#include "enemies/LoadMap.h"
#include "enemies/ThienThach.h"
#include "enemies/TypeBonus.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/LevelStars.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"
#include "platform/core/World.h"
#include "platform/engine/Replay.h"
#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

namespace {

// Looked up by name from Hashes for the "field" value. Renaming an object along this path makes
// the lookup fail, and that hash then stays 0.
constexpr const char* kPlayFieldPath = "Canvas/GamePlay/PlayField";

// There is no default case, so a compiler can warn when a new enumerator has no name here. The
// last return catches values outside the enumeration.
const char* SceneName(Scene s) {
  switch (s) {
    case Scene::HOME:
      return "home";
    case Scene::SELECTLEVEL:
      return "map";
    case Scene::GAMEPLAY:
      return "play";
    case Scene::SHOP:
      return "shop";
  }
  return "unknown";
}

const char* StateName(StateGame s) {
  switch (s) {
    case StateGame::LOADING:
      return "LOADING";
    case StateGame::PLAY:
      return "PLAY";
    case StateGame::PAUSE:
      return "PAUSE";
    case StateGame::NEXTLEVEL:
      return "NEXTLEVEL";
    case StateGame::GAMEOVER:
      return "GAMEOVER";
  }
  return "unknown";
}

// Stops at a switched-off object, which leaves out its whole subtree: five copies under a
// switched-off group add nothing. Checking ActiveSelf is enough because the walk starts at the
// roots, so every ancestor has already passed the same test. Copies are recognised by object name,
// so a renamed copy is not counted.
void CountTemplates(Engine::World& world, const Engine::GameObject& o, std::map<std::string, int>& counts) {
  if (!o.ActiveSelf()) return;
  if (world.HasTemplate(o.name)) ++counts[o.name];
  for (size_t i = 0; i < o.ChildCount(); ++i) CountTemplates(world, *o.Child(i), counts);
}

// The things in play, where a test from outside can see them: every switched-on copy of an
// enemy, meteor, boss, enemy projectile or pickup template, in scene order.
void ListObjects(Engine::World& world, const Engine::GameObject& o, nlohmann::json& out) {
  if (!o.ActiveSelf()) return;
  if (world.HasTemplate(o.name)) {
    const auto* boss = o.GetComponent<BossBehaviour>();
    if (boss || o.GetComponent<Enemy>() || o.GetComponent<ThienThach>() || o.GetComponent<Item>() ||
        o.GetComponent<BulletBoss>() || o.GetComponent<BulletEnemy12>()) {
      const Engine::Vector3 p = o.transform.Position();
      nlohmann::json entry = {{"template", o.name}, {"x", p.x}, {"y", p.y}};
      // Only bosses get a health key, so a reader must treat it as optional.
      if (boss) entry["health"] = boss->Health;
      out.push_back(std::move(entry));
    }
  }
  // Goes on below a listed object too, so a matching child gets an entry of its own.
  for (size_t i = 0; i < o.ChildCount(); ++i) ListObjects(world, *o.Child(i), out);
}

// The in-level screen of this world while it is shown.
GamePlayManager* ShownLevel(Engine::World& world) {
  // A missing manager, a missing screen and a component of another type all end as null.
  // ActiveInHierarchy also rejects a screen that is itself on but sits under a switched-off
  // parent.
  GameManager* m = GameManager::Registered(world);
  auto* level = m ? dynamic_cast<GamePlayManager*>(m->gamePlayManager) : nullptr;
  return level && level->gameObject->ActiveInHierarchy() ? level : nullptr;
}

PlayerController* ShipOf(GamePlayManager* level) {
  return level ? dynamic_cast<PlayerController*>(level->ship) : nullptr;
}

nlohmann::json Manager(Engine::World& world) {
  GameManager* m = GameManager::Registered(world);
  // Returning nullptr gives JSON null, so the section's key stays in the document instead of
  // disappearing.
  if (!m) return nullptr;
  return {{"screen", SceneName(m->scene)},
          {"coin", m->coin},
          {"level", m->level},
          {"sound", m->sound},
          {"music", m->music},
          {"endless", m->isEndless}};
}

nlohmann::json Level(Engine::World& world) {
  GamePlayManager* g = ShownLevel(world);
  if (!g) return nullptr;
  // The state comes from the world's LevelRun, while the counters below come from the in-level
  // screen.
  nlohmann::json j = {{"state", StateName(LevelRun::Of(world).state)}};
  {
    j["health"] = g->health;
    j["rocket"] = g->rocket;
    j["bullet"] = g->bullet;
    j["mana"] = g->mana;
    j["score"] = g->score;
    j["map"] = g->map;
    j["typeBullet"] = ToName(g->typeBullet);
    j["winRunning"] = g->WinRunning();
  }
  return j;
}

nlohmann::json Loader(Engine::World& world) {
  // The run is fetched from the world, not from the screen, so this check is what keeps its values
  // out of the dump outside a level.
  if (!ShownLevel(world)) return nullptr;
  const LevelRun& run = LevelRun::Of(world);
  const Qelto::InfoMap& w = run.infoMap;
  return {{"idMap", run.idMap},
          {"idBoss", run.idBoss},
          {"countWave", run.countWave},
          {"currentWave", run.currentWave},
          {"isDone", run.isDone},
          {"distance", run.distance},
          {"width", run.width},
          {"height", run.height},
          {"infoMap",
           {{"TextWave", w.TextWave},
            {"Count", w.Count},
            {"TypeSort", w.TypeSort},
            {"idThienThach", w.idThienThach},
            {"namePath", w.namePath},
            {"rows", w.Grid.size()}}}};
}

nlohmann::json Store(Engine::World& world) {
  nlohmann::json j = nlohmann::json::object();
  Engine::SettingsStore& store = Engine::Services::Of(world).Store();
  // A key that was never saved prints null, while one saved as 0 prints 0. Both branches are
  // spelled out as json because the conditional operator needs a common type for an int and a
  // null.
  for (std::string_view key : StateDump::StoreKeyNames())
    j[std::string(key)] = store.HasKey(key) ? nlohmann::json(store.GetInt(key)) : nlohmann::json(nullptr);
  return j;
}

nlohmann::json Ship(Engine::World& world) {
  GamePlayManager* g = ShownLevel(world);
  PlayerController* ship = ShipOf(g);
  // ShipOf passes a null level through as null, so this one check also covers g, which is used
  // further down.
  if (!ship) return nullptr;
  Engine::Vector3 p = ship->transform->Position();
  nlohmann::json j = {{"x", p.x},
                      {"y", p.y},
                      {"active", ship->gameObject->ActiveSelf()},
                      {"isDie", ship->IsDie()},
                      {"isMaxBullet", ship->isMaxBullet},
                      {"shielded", ship->goSafe && ship->goSafe->ActiveSelf()},
                      {"laser", ship->laser && ship->laser->ActiveSelf()}};
  j["weapon"] = ToName(g->typeBullet);
  j["weaponLevel"] = g->bullet;
  return j;
}

}  // namespace

std::vector<std::string_view> StateDump::StoreKeyNames() {
  std::vector<std::string_view> keys = {StoreKeys::kCoin,        StoreKeys::kPower, StoreKeys::kMaxPower,
                                        StoreKeys::kSound,       StoreKeys::kMusic, StoreKeys::kLevel,
                                        StoreKeys::kMax,         StoreKeys::kMap,   StoreKeys::kHigh,
                                        StoreKeys::kUserConsent, StoreKeys::kShake, StoreKeys::kRelaxed,
                                        StoreKeys::kHint};
  for (std::string_view k : Qelto::kTypeBonusNames) keys.push_back(k);
  // The result holds views, not copies, so the built star key names must outlive the call. The
  // static vector is filled on the first call and never changed afterwards; a local one would
  // leave the views dangling.
  static const std::vector<std::string> stars = [] {
    std::vector<std::string> names;
    for (int level = 1; level <= LevelStars::kLevels; ++level) names.push_back(LevelStars::Key(level));
    return names;
  }();
  for (const std::string& k : stars) keys.push_back(k);
  return keys;
}

std::string StateDump::Json(Engine::World& world) {
  std::map<std::string, int> counts;
  // Starts as an array so that a world with nothing in play prints [] and not null.
  nlohmann::json objects = nlohmann::json::array();
  for (size_t i = 0; i < world.RootCount(); ++i) {
    CountTemplates(world, *world.Root(i), counts);
    ListObjects(world, *world.Root(i), objects);
  }
  nlohmann::json j = {{"frame", world.FrameCount()},    {"time", world.Time()},
                      {"timeScale", world.TimeScale()}, {"gameManager", Manager(world)},
                      {"level", Level(world)},          {"loader", Loader(world)},
                      {"store", Store(world)},          {"ship", Ship(world)},
                      {"activeObjects", counts},        {"objects", objects}};
  // nlohmann::json keeps object keys sorted, so the order in the text does not follow the order
  // written above.
  return j.dump(2) + "\n";
}

bool StateDump::Write(Engine::World& world, const std::string& path) {
  const std::string problem = Engine::OutputFile::Write(path, Json(world));
  // An empty string from OutputFile::Write means success; otherwise it is the reason that goes
  // into the log.
  if (problem.empty()) return true;
  Engine::Log::Error("state dump: cannot write '" + path + "': " + problem);
  return false;
}

// Matched to Hashes by position alone: an entry added, removed or moved here needs the same change
// there.
std::vector<std::string> StateDump::HashNames() {
  return {"clock", "store", "manager", "level", "loader", "ship", "field", "objects"};
}

std::vector<uint64_t> StateDump::Hashes(Engine::World& world) {
  // Hashes the compact text of a section. Sorted keys make equal values give equal text, whatever
  // order the section builder lists them in.
  auto text = [](const nlohmann::json& j) {
    Engine::StateHasher h;
    h.Text(j.dump());
    return h.Value();
  };
  Engine::StateHasher objects;
  // Waiting roots are skipped, and the tree hashes of the others are fed in one after another in
  // root order.
  for (size_t i = 0; i < world.RootCount(); ++i)
    if (!world.Root(i)->Waiting()) objects.Int(static_cast<int64_t>(Engine::HashObjectTree(*world.Root(i))));
  const Engine::GameObject* field = world.Find(kPlayFieldPath);
  return {Engine::HashClock(world),
          text(Store(world)),
          text(Manager(world)),
          text(Level(world)),
          text(Loader(world)),
          text(Ship(world)),
          field ? Engine::HashObjectTree(*field) : 0,
          objects.Value()};
}
