#pragma once
// A headless world with the boss templates built from a document of the test's own, pattern
// bullets in a pool, and a record of every pickup a boss asks for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/BossBehaviour.h"
#include "enemies/LoadMap.h"
#include "gameplay/LevelRun.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/shots/Shots.h"
#include "scene/BossTemplates.h"
#include "shell/MessageNames.h"

namespace bosstest {

struct Drop {
  std::vector<std::string> kinds;
  Engine::Vector3 position;
  TypeBullet weapon;
};

// Patterns that fire until stopped, so that which one is current shows in IsShooting.
inline void AddTestPatterns(Engine::World& world) {
  auto* library = world.GetSystem<Engine::ShotLibrary>();
  library->Add({.name = "test_wander",
                .bullet = "BulletBoss",
                .count = 3,
                .spread = 30,
                .interval = 0.5f,
                .repeat = 0});
  library->Add({.name = "test_stand",
                .bullet = "BulletBoss",
                .count = 5,
                .spread = 60,
                .interval = 0.5f,
                .repeat = 0});
}

// The named behaviours of the shipped data/Bosses.json.
inline const nlohmann::json& ShippedBehaviours() {
  static const nlohmann::json behaviours = [] {
    auto loaded = Engine::Resources::LoadJson("Bosses");
    return loaded ? (*loaded)["behaviours"] : nlohmann::json::object();
  }();
  return behaviours;
}

// One boss entry of the given shipped behaviour on template "Boss1", with the shipped bullet
// entries.
inline nlohmann::json Document(const std::string& behaviour,
                               nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json boss = {{"template", "Boss1"},
                         {"behaviour", behaviour},
                         {"art", "boss_hen_matriarch"},
                         {"health", 100},
                         {"patterns", {"test_wander", "test_stand"}}};
  for (auto& [key, value] : extra.items()) boss[key] = value;
  return {{"behaviours", ShippedBehaviours()},
          {"bosses", {boss}},
          {"bullets", {{{"template", "BulletBoss"}, {"art", "bullet_boss"}, {"radius", 0.1}}}},
          {"missile", {{"template", "BulletEnemy12"}, {"art", "missile"}, {"speed", 4.0}}}};
}

class BossWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetQuiet(true);
    Engine::Log::ResetCounts();
    LevelRun::Of(world).isDone = false;
    AddTestPatterns(world);
    BuildBossBulletPool(world, nullptr);
  }
  void TearDown() override { Engine::Log::SetSink({}); }

  // Makes the boss as the level loader does: Init, placed at the top, then (after its entry
  // slide, which the tests skip) MoveDone when `start` is set.
  BossBehaviour* Make(const std::string& behaviour, nlohmann::json extra = nlohmann::json::object(),
                      bool start = true) {
    EXPECT_TRUE(RegisterBossTemplates(world, Document(behaviour, std::move(extra)), "Bosses.json"));
    Engine::GameObject* object = world.Instantiate("Boss1");
    boss = object->GetComponent<BossBehaviour>();
    boss->dropItem = [this](const std::vector<std::string>& kinds, Engine::Vector3 at, TypeBullet weapon) {
      drops.push_back({kinds, at, weapon});
    };
    object->SendMessage(Qelto::Message::InitBoss);
    object->transform.SetPosition({0.0f, 3.0f, 0.0f});
    if (start) object->SendMessage(Qelto::Message::MoveDone);
    return boss;
  }

  Engine::ShotController* Pattern(int index) const {
    Engine::GameObject* shot = boss->gameObject->Find("Shot" + std::to_string(index));
    return shot ? shot->GetComponent<Engine::ShotController>() : nullptr;
  }

  // Runs headless frames until the condition holds; returns the game seconds it took, or -1.
  template <class F>
  double RunUntil(F condition, double limit = 30.0) {
    const double start = world.Time();
    while (world.Time() - start < limit) {
      world.Frame();
      if (condition()) return world.Time() - start;
    }
    return -1.0;
  }

  Engine::Runtime runtime;
  Engine::World& world = runtime.GetWorld();
  BossBehaviour* boss = nullptr;
  std::vector<Drop> drops;
};

}  // namespace bosstest
