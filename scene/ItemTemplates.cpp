#include <algorithm>
#include <memory>

#include "gameplay/Item.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SpriteRenderer.h"
#include "scene/EnemyScene.h"

namespace EnemyScene {
namespace {

// Tossed food and coins come to rest on the floor: a circle on a flat floor would otherwise
// roll on for ever (Box2D has no rolling resistance) and never lie still.
constexpr float kAngularDamping = 2.0f;
constexpr float kLinearDamping = 0.6f;

// Harmful things and bonuses are triggers, so the contact tables for triggers apply to them;
// food and coins are solid, so that they bounce on the floor and against the ship.
Engine::GameObject* BuildItem(Engine::World& world, Engine::GameObject* parent, const ItemValues& values) {
  Engine::GameObject* root = world.CreateObject(values.name, parent);
  root->layer = kItemLayer;
  if (values.glow.x > 0.0f) {
    Engine::GameObject* glow = world.CreateObject("Glow", root);
    glow->layer = kItemLayer;
    glow->AddComponent<Engine::SpriteRenderer>("", values.glow)->sortingOrder = kItemOrder - 1;
  }
  root->AddComponent<Engine::SpriteRenderer>(values.sprite, values.size)->sortingOrder = kItemOrder;
  const float radius = 0.5f * std::max(values.size.x, values.size.y) * 0.8f;
  root->AddComponent<Engine::Collider>(Engine::ColliderDef{
      .shape = Engine::ColliderShape::Circle, .radius = radius, .isTrigger = !values.solid});
  root->AddComponent<Engine::Rigidbody>(Engine::RigidbodyDef{.gravityScale = 0.0f,
                                                             .linearDamping = kLinearDamping,
                                                             .angularDamping = kAngularDamping,
                                                             .restitution = values.restitution});
  root->AddComponent<Item>()->typeItem = values.kind;
  return root;
}

}  // namespace

void RegisterItemTemplates(Engine::World& world, const EnemyData& data) {
  auto shared = std::make_shared<const EnemyData>(data);
  for (const ItemValues& values : shared->items)
    world.RegisterTemplate(values.name, [shared, &values](Engine::World& w, Engine::GameObject* parent) {
      return BuildItem(w, parent, values);
    });
}

}  // namespace EnemyScene
