/*
 * Turns each entry of the enemy data's meteor list into a named template, a function the world can
 * call to build that meteor under a given parent. Registration takes its own copy of the data, and
 * the functions share it. A built meteor is a root with the meteor component, a child that is
 * drawn and hit, and an explosion child left switched off.
 */
#include <memory>

#include "enemies/ThienThach.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "scene/EnemyScene.h"

namespace EnemyScene {
namespace {

Engine::GameObject* BuildMeteor(Engine::World& world, Engine::GameObject* parent, const MeteorValues& values,
                                const std::string& spark) {
  Engine::GameObject* root = world.CreateObject(values.name, parent);
  auto* meteor = root->AddComponent<ThienThach>();
  meteor->goBody = world.CreateObject("Body", root);
  meteor->goBody->tag = "Enemy";
  meteor->goBody->layer = kEnemyLayer;
  meteor->goBody
      ->AddComponent<Engine::SpriteRenderer>(values.sprite, Engine::Vector2{values.size, values.size})
      ->sortingOrder = kEnemyOrder;
  meteor->goBody->AddComponent<Engine::Collider>(
      Engine::ColliderDef{.shape = Engine::ColliderShape::Circle, .radius = values.hitRadius});
  Engine::GameObject* explosion = world.CreateObject("Explosion", root);
  meteor->effExplode = explosion->AddComponent<Engine::ParticleEmitter>(Engine::ParticleSettings{
      .sprite = spark,
      .rate = 0.0f,
      .bursts = {{.time = 0.0f, .count = 18}},
      .loop = false,
      .playOnAwake = false,
      .lifetime = 0.8f,
      .speedMin = 0.8f,
      .speedMax = 3.0f,
      .startSize = values.size * 0.45f,
      .endSize = 0.05f,
      .startColor = values.effect,
      .endColor = values.effect.WithAlpha(0.0f),
      .sortingOrder = kEnemyOrder + 2,
  });
  explosion->SetActive(false);
  return root;
}

}  // namespace

void RegisterMeteorTemplates(Engine::World& world, const EnemyData& data) {
  auto shared = std::make_shared<const EnemyData>(data);
  // Each function keeps a reference into the copied list, and the shared pointer captured beside
  // it keeps that list alive once this call has returned. With the reference alone, a meteor built
  // later would read freed memory.
  for (const MeteorValues& values : shared->meteors)
    world.RegisterTemplate(values.name, [shared, &values](Engine::World& w, Engine::GameObject* parent) {
      return BuildMeteor(w, parent, values, shared->meteorSpark);
    });
}

}  // namespace EnemyScene
