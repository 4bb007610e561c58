#pragma once
// The enemy side of a level on a headless runtime: the level container with its loader, the
// meteor container, the attack scheduler with its pools, the floor and the level state
// machine, built from the shipped data/Enemies.json. No ship unless a test adds one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "enemies/LoadMap.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "scene/EnemyScene.h"
#include "shell/EventDispatcher.h"
#include "shell/MessageNames.h"

namespace enemytest {

// Counts the messages a stand-in receives.
class Recorder : public Engine::Component {
 public:
  Recorder() {
    Handle(Qelto::Message::ShipHit, [this] { ++hits; });
    Handle(Qelto::Message::InitMissile, [this](Engine::Vector3 p) {
      ++inits;
      at = p;
    });
    Handle(Qelto::Message::MoveAttack, [this] { ++dives; });
  }
  int hits = 0;
  int inits = 0;
  int dives = 0;
  Engine::Vector3 at;
};

struct Field {
  explicit Field(uint64_t seed = 7) : runtime(Options(seed)) {
    Engine::Log::SetQuiet(true);
    Engine::World& w = world();
    w.CreateObject("EventDispatcher")->AddComponent<Qelto::EventDispatcher>();
    manager = w.CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
    playField = w.CreateObject("PlayField");
    container = w.CreateObject("LevelContainer", playField);
    loader = container->AddComponent<LoadMap>();
    meteors = w.CreateObject("MeteorContainer", playField);
    loader->trnThienThach = meteors;
    items = w.CreateObject("Items", playField);
    bullets = w.CreateObject("EnemyBullets", playField);
    scheduler = EnemyScene::Build(w, {playField, items, bullets, loader});
    LevelRun::Of(world()).state = StateGame::PLAY;
    LevelRun::Of(world()).isDie = false;
    SetLevel(5);
    w.Frame();
  }

  Engine::World& world() { return runtime.GetWorld(); }

  // Level n, in a wave that is not its boss wave unless asked.
  void SetLevel(int level, bool bossWave = false) {
    LevelRun::Of(world()).idMap = level;
    LevelRun::Of(world()).countWave = 3;
    LevelRun::Of(world()).currentWave = bossWave ? 3 : 1;
    LevelRun::Of(world()).idBoss = bossWave ? 0 : -1;
  }

  template <class T = Enemy>
  T* Spawn(const std::string& name, Engine::Vector3 at = {}) {
    Engine::GameObject* o = world().Instantiate(name, container);
    o->transform.localPosition = at;
    return o->GetComponent<T>();
  }

  // Places an enemy in its slot at once, as a finished formation entry leaves it.
  Enemy* Settled(const std::string& name, Engine::Vector3 slot) {
    Enemy* e = Spawn(name, slot);
    Qelto::InfoEnemy cell;
    cell.Health = 10;
    cell.Speed = 0.01f;
    e->gameObject->SendMessage(Qelto::Message::InitEnemy,
                               EnemyEntry{{slot + Engine::Vector3{0.001f, 0, 0}, slot}, cell, 0.01f});
    world().RunFrames(3);
    return e;
  }

  std::vector<Item*> ActiveItems() const {
    std::vector<Item*> out;
    for (size_t i = 0; i < items->ChildCount(); ++i)
      if (items->Child(i)->ActiveSelf()) out.push_back(items->Child(i)->GetComponent<Item>());
    return out;
  }
  int CountActive(TypeItem kind) const {
    int n = 0;
    for (Item* item : ActiveItems()) n += item && item->typeItem == kind ? 1 : 0;
    return n;
  }

  // A missile stand-in under the scheduler's template name.
  void RegisterMissile() {
    world().RegisterTemplate("BulletEnemy12", [](Engine::World& w, Engine::GameObject* parent) {
      Engine::GameObject* o = w.CreateObject("BulletEnemy12", parent);
      o->AddComponent<Recorder>();
      return o;
    });
  }

  static Engine::RuntimeOptions Options(uint64_t seed) {
    Engine::RuntimeOptions options;
    options.seed = seed;
    return options;
  }

  Engine::Runtime runtime;
  GamePlayManager* manager = nullptr;
  Engine::GameObject* playField = nullptr;
  Engine::GameObject* container = nullptr;
  LoadMap* loader = nullptr;
  Engine::GameObject* meteors = nullptr;
  Engine::GameObject* items = nullptr;
  Engine::GameObject* bullets = nullptr;
  EnemyManager* scheduler = nullptr;
};

}  // namespace enemytest
