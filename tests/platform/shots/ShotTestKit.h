#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/shots/Shots.h"

namespace Engine::ShotTestKit {

inline constexpr const char* kBullet = "TestBullet";

// A world with physics, the shot library, a bullet template with a trigger collider (as the
// game's bullets have), the pool object and one shooter; log errors are collected.
class ShotWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error) errors.emplace_back(message);
    });
    world.AddSystem<PhysicsSystem>();
    library = world.AddSystem<ShotLibrary>();
    world.RegisterTemplate(kBullet, [](World& w, GameObject* parent) {
      GameObject* bullet = w.CreateObject("built", parent);
      bullet->AddComponent<Collider>(
          ColliderDef{.shape = ColliderShape::Circle, .radius = 0.1f, .isTrigger = true});
      return bullet;
    });
    GameObject* container = world.CreateObject("Bullets");
    pool = container->AddComponent<BulletPool>();
    shooter = world.CreateObject("Shooter");
    shooter->transform.localPosition = {0.0f, 3.0f};
    controller = shooter->AddComponent<ShotController>();
  }
  void TearDown() override {
    Log::SetSink({});
    Log::SetQuiet(false);
  }

  // A pattern with the test bullet; the rest as given.
  static ShotDef Pattern(ShotDef def) {
    def.bullet = kBullet;
    if (def.name.empty()) def.name = "test";
    return def;
  }
  void Fire(ShotDef def) {
    ASSERT_TRUE(controller->Configure(Pattern(std::move(def))));
    controller->StartShot();
  }

  // The bullets in flight, in the order they were fired.
  std::vector<ShotBullet*> Flying() const {
    std::vector<ShotBullet*> out;
    for (size_t i = 0; i < pool->gameObject->ChildCount(); ++i) {
      GameObject* child = pool->gameObject->Child(i);
      if (child->ActiveSelf()) out.push_back(child->GetComponent<ShotBullet>());
    }
    return out;
  }
  std::vector<float> FlyingAngles() const {
    std::vector<float> out;
    for (ShotBullet* b : Flying()) out.push_back(b->Flight().angle);
    return out;
  }
  // Runs headless frames until the game clock reads `seconds` since the test began.
  void RunUntil(double seconds) {
    while (world.Time() < seconds - 1e-6) world.Frame();
  }

  World world;
  ShotLibrary* library = nullptr;
  BulletPool* pool = nullptr;
  GameObject* shooter = nullptr;
  ShotController* controller = nullptr;
  std::vector<std::string> errors;
};

inline void ExpectAngles(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "bullet " << i;
}

}  // namespace Engine::ShotTestKit
