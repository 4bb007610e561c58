#pragma once
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

// A synthetic heavy-combat scene: about 1,000 active objects with components, 300 shots
// flying through 60 enemies, 50 bodies tossed again and again onto a floor, 200 live tweens
// and 100 waiting routines. Built once and shared by the benchmarks.
namespace HeavyScene {

inline constexpr int kShots = 300;
inline constexpr int kEnemies = 60;
inline constexpr int kBodies = 50;
inline constexpr int kTweens = 200;
inline constexpr int kRoutines = 100;
inline constexpr int kObjects = 1000;

// Moves its object up the screen and wraps it at the top, as a shot would be recycled.
struct Shot : Engine::Component {
  float speed = 9.0f;
  int hits = 0;
  void Update() override {
    auto& p = transform->localPosition;
    p.y += speed * GetWorld().DeltaTime();
    if (p.y > 6.4f) p.y -= 12.8f;
  }
  void OnTriggerEnter(Engine::Collider&) override { ++hits; }
};

// Sways its object in place, as the formation does.
struct Sway : Engine::Component {
  float phase = 0.0f;
  void Update() override {
    phase += GetWorld().DeltaTime();
    transform->localPosition.x +=
        0.2f * GetWorld().DeltaTime() * (phase - static_cast<int>(phase) < 0.5f ? 1 : -1);
  }
};

// Tosses its body up again from where it lies every `period` physics steps, as the game
// keeps tossing fresh pickups, so the bodies never settle into a sleeping pile.
struct Tosser : Engine::Component {
  int period = 50;
  int steps = 0;
  void FixedUpdate() override {
    if (++steps % period != 0) return;
    auto* body = gameObject->GetComponent<Engine::Rigidbody>();
    const float side = (steps / period) % 2 == 0 ? 1.0f : -1.0f;
    body->SetVelocity({side * (0.5f + 0.01f * static_cast<float>(period)), 6.0f});
  }
};

struct Waiter : Engine::Component {
  bool gate = false;
  Engine::Routine Wait() {
    co_await Engine::WaitUntil([this] { return gate; });
  }
};

inline void Build(Engine::World& w, bool withShots = true, bool withEverythingElse = true) {
  using namespace Engine;
  int objects = 0;
  if (withShots) {
    for (int i = 0; i < kShots; ++i, ++objects) {
      GameObject* o = w.CreateObject("Shot");
      o->transform.localPosition = {-3.5f + 7.0f * static_cast<float>(i % 30) / 29.0f,
                                    -6.4f + 0.04f * static_cast<float>(i)};
      o->AddComponent<Collider>(
          ColliderDef{.shape = ColliderShape::Circle, .radius = 0.1f, .isTrigger = true});
      o->AddComponent<Shot>();
    }
    for (int i = 0; i < kEnemies; ++i, ++objects) {
      GameObject* o = w.CreateObject("Enemy");
      o->transform.localPosition = {-3.0f + 0.6f * static_cast<float>(i % 10),
                                    1.0f + 0.7f * static_cast<float>(i / 10)};
      o->AddComponent<Collider>(
          ColliderDef{.shape = ColliderShape::Circle, .radius = 0.3f, .isTrigger = true});
      o->AddComponent<Sway>();
    }
  }
  if (!withEverythingElse) return;
  GameObject* floor = w.CreateObject("Floor");
  floor->transform.localPosition = {0, -6.6f};
  floor->AddComponent<Collider>(ColliderDef{.size = {8, 0.4f}});
  for (int i = 0; i < kBodies; ++i, ++objects) {
    GameObject* o = w.CreateObject("Coin");
    o->transform.localPosition = {-3.0f + 0.12f * static_cast<float>(i),
                                  -2.0f + 0.05f * static_cast<float>(i)};
    o->AddComponent<Collider>(ColliderDef{.shape = ColliderShape::Circle, .radius = 0.15f});
    o->AddComponent<Rigidbody>(RigidbodyDef{.angularDamping = 2.0f, .restitution = 0.3f});
    o->AddComponent<Tosser>()->period = 40 + i;  // out of step with each other
  }
  auto* tweens = w.GetSystem<TweenSystem>();
  for (int i = 0; i < kTweens; ++i, ++objects) {
    GameObject* o = w.CreateObject("Tweened");
    tweens->LocalMoveY(
        *o, 1.0f,
        {.duration = 1.0f + 0.01f * static_cast<float>(i), .loops = -1, .loopType = LoopType::Yoyo});
  }
  for (int i = 0; i < kRoutines; ++i, ++objects) {
    auto* waiter = w.CreateObject("Waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Wait());
  }
  for (; objects < kObjects; ++objects) w.CreateObject("Prop")->AddComponent<Sway>();
}

}  // namespace HeavyScene
