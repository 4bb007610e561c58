/*
 * Turns the enemy data into world templates, then wires up the scheduler and the level loader that
 * use them. Registration stores a factory for each enemy, and BuildEnemy assembles the object tree
 * when that factory is called. Build hands out template names rather than objects, so the names
 * tie data, scheduler and loader together. The loader is looked up on the level container, so the
 * in-level screen has to be built before the GameSceneParts overload runs.
 */
#include "scene/EnemyScene.h"

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "enemies/EnemyKinds.h"
#include "enemies/EnemyManager.h"
#include "enemies/LoadMap.h"
#include "enemies/ThanhChan.h"
#include "gameplay/Item.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "scene/GameSceneParts.h"
#include "scene/PlayerScene.h"

namespace EnemyScene {
namespace {

using Factory = std::function<Enemy*(Engine::GameObject&)>;

template <class T>
std::pair<std::string_view, Factory> Make(std::string_view name) {
  return {name, [](Engine::GameObject& o) -> Enemy* { return o.AddComponent<T>(); }};
}

// Picks the behaviour by exact match on the class name from the data. A name missing from the
// table, say "enemy4" with a small e, logs an error and gets a plain Enemy, so a bad entry still
// yields a component that BuildEnemy can fill in.
Enemy* AddBehaviour(Engine::GameObject& root, const std::string& className) {
  // Built once, on the first call; the keys are views of string literals, which outlive the table.
  static const std::pair<std::string_view, Factory> kClasses[] = {
      Make<Enemy1>("Enemy1"),      Make<Enemy2>("Enemy2"),   Make<Enemy3>("Enemy3"),
      Make<Enemy4>("Enemy4"),      Make<Enemy5>("Enemy5"),   Make<Enemy6>("Enemy6"),
      Make<Enemy7>("Enemy7"),      Make<Enemy8>("Enemy8"),   Make<Enemy9>("Enemy9"),
      Make<Enemy10>("Enemy10"),    Make<Enemy11>("Enemy11"), Make<Enemy12>("Enemy12"),
      Make<Enemy13>("Enemy13"),    Make<Enemy14>("Enemy14"), Make<Enemy15>("Enemy15"),
      Make<Enemy16>("Enemy16"),    Make<Enemy17>("Enemy17"), Make<Enemy18>("Enemy18"),
      Make<ThanhChan>("ThanhChan")};
  for (const auto& [name, factory] : kClasses)
    if (name == className) return factory(root);
  Engine::Log::Error("Enemies.json: enemies." + root.name + ".class: unknown behaviour \"" + className +
                     "\"; the template uses Enemy");
  return root.AddComponent<Enemy>();
}

// With rate 0, one burst of 14 and playOnAwake off, the emitter stays silent until something plays
// it. Its order, 8 + 2 = 10, puts the sparks over the body (8) and the flash (9).
Engine::ParticleEmitter* DeathEffect(Engine::World& world, Engine::GameObject* root, const std::string& art,
                                     Engine::Color color) {
  Engine::GameObject* o = world.CreateObject("Eff", root);
  return o->AddComponent<Engine::ParticleEmitter>(Engine::ParticleSettings{
      .sprite = art,
      .rate = 0.0f,
      .bursts = {{.time = 0.0f, .count = 14}},
      .loop = false,
      .playOnAwake = false,
      .lifetime = 0.3f,
      .speedMin = 2.0f,
      .speedMax = 5.0f,
      .startSize = 0.45f,
      .endSize = 0.1f,
      .startColor = color,
      .endColor = color.WithAlpha(0.0f),
      .sortingOrder = kEnemyOrder + 2,
  });
}

// The root carries the behaviour and the path follower; its child Body carries the sprite,
// collider, tag and layer. Code that starts from a hit collider is therefore on Body and must go
// up to the parent to find the Enemy.
Engine::GameObject* BuildEnemy(Engine::World& world, Engine::GameObject* parent, const EnemyValues& values,
                               const EnemyData& data) {
  Engine::GameObject* root = world.CreateObject(values.name, parent);
  Engine::GameObject* body = world.CreateObject("Body", root);
  body->tag = "Enemy";
  body->layer = kEnemyLayer;
  auto* sprite = body->AddComponent<Engine::SpriteRenderer>(values.sprite, values.size);
  sprite->sortingOrder = kEnemyOrder;
  body->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = values.hitBox});
  Engine::GameObject* flash = world.CreateObject("Flash", body);
  // A tenth larger than the body, so that it shows a rim: a body 2 units wide gets a flash of 2.2,
  // which is 0.1 more on each side.
  auto* flashSprite = flash->AddComponent<Engine::SpriteRenderer>(data.hitFlash, values.size * 1.1f);
  flashSprite->sortingOrder = kEnemyOrder + 1;
  flashSprite->visible = false;

  Enemy* enemy = AddBehaviour(*root, values.className);
  enemy->typeEnemy = values.kind;
  enemy->typeItem = values.bomb;
  enemy->doubleShot = values.doubleShot;
  enemy->flash = flashSprite;
  enemy->Eff = DeathEffect(world, root, data.deathSpark, values.effect);
  // An empty sprite list falls back to the single sprite, so the barrier has at least one entry.
  if (auto* barrier = dynamic_cast<ThanhChan*>(enemy)) {
    barrier->sprites = values.sprites.empty() ? std::vector<std::string>{values.sprite} : values.sprites;
    barrier->spriteRender = sprite;
  }
  root->AddComponent<Engine::PathFollower>();
  return root;
}

void BuildFloor(Engine::World& world, Engine::GameObject* playField, const EnemyData& data) {
  Engine::GameObject* floor = world.CreateObject(kFloor, playField);
  floor->tag = kFloor;
  floor->transform.localPosition = {0.0f, data.floorY, 0.0f};
  // The floor must stay off kItemLayer: Build turns off contact between items, and pickups would
  // then fall through it.
  floor->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = {data.floorWidth, 1.0f}});
}

}  // namespace

void RegisterEnemyTemplates(Engine::World& world, const EnemyData& data) {
  // The factories run after this function has returned, when the caller's data may be gone. Each
  // one holds a reference into this copy and the shared_ptr that owns it; without the shared_ptr
  // the reference would dangle.
  auto shared = std::make_shared<const EnemyData>(data);
  for (const EnemyValues& values : shared->enemies)
    world.RegisterTemplate(values.name, [shared, &values](Engine::World& w, Engine::GameObject* parent) {
      return BuildEnemy(w, parent, values, *shared);
    });
}

EnemyManager* Build(Engine::World& world, const Links& links, const EnemyData& data) {
  const EnemyData& kept = data;
  RegisterEnemyTemplates(world, kept);
  RegisterMeteorTemplates(world, kept);
  RegisterItemTemplates(world, kept);
  // Enemies against shots is not among these pairs: switching that one off would let the ship's
  // shots pass through enemies.
  if (auto* physics = world.GetSystem<Engine::PhysicsSystem>()) {
    physics->SetLayerCollision(kItemLayer, PlayerScene::kShotLayer, false);
    physics->SetLayerCollision(kItemLayer, kItemLayer, false);
    physics->SetLayerCollision(kEnemyLayer, kItemLayer, false);
    physics->SetLayerCollision(kEnemyLayer, kEnemyLayer, false);
  }

  Engine::GameObject* items = links.items ? links.items : world.CreateObject("Items", links.playField);
  auto* manager = items->AddComponent<EnemyManager>();
  manager->spriteItems = {kept.eggSprite};
  manager->spriteBullets = kept.weaponIcons;
  manager->spriteEffBullet = kept.weaponGlows;
  // These are template names and must equal the names in the item data, under which
  // RegisterItemTemplates registers them. Renaming a pickup means changing both.
  manager->goBonus = "BonusBullet";
  manager->goTrung = "Trung";
  manager->goDuiGa = "DuiGa";
  manager->goShit = "Shit";
  manager->goGold = "Gold";
  manager->goSilver = "Silver";
  manager->goThitGa1 = "ThitGa1";
  manager->goThitGa2 = "ThitGa2";
  manager->goBulletEnemy9 = "BulletEnemy9";
  manager->goHamberger = "Hamberger";
  manager->trnBullet12 = links.enemyBullets;
  manager->loadMap = links.loader;

  if (LoadMap* loader = links.loader) {
    // Both lists are indexed by the TypeEnemy value, and a kind without a template keeps an empty
    // name. A data entry's kind must therefore be below kTypeEnemyCount; if two entries share a
    // kind, the later one wins.
    loader->arrEnemy.assign(Qelto::kTypeEnemyCount, "");
    loader->arrThienThach.assign(Qelto::kTypeEnemyCount, "");
    for (const EnemyValues& values : kept.enemies)
      loader->arrEnemy[static_cast<size_t>(values.kind)] = values.name;
    // Meteor names come from the kind table, not from the data, so the meteor templates have to be
    // registered under exactly those names.
    for (int i = 0; i < Qelto::kTypeEnemyCount; ++i)
      if (Qelto::IsMeteorKind(static_cast<Qelto::TypeEnemy>(i)))
        loader->arrThienThach[static_cast<size_t>(i)] = Qelto::kTypeEnemyNames[i];
    // The callback keeps a bare pointer to the scheduler, which must live as long as the loader
    // may drop bonuses. When InstanceItem gives null, no bonus appears.
    loader->dropBonus = [manager](Engine::Vector3 position, TypeBullet weapon) {
      if (Item* bonus = manager->InstanceItem({TypeItem::BonusBullet})) bonus->Init(position, weapon);
    };
  }
  if (links.playField) BuildFloor(world, links.playField, kept);
  return manager;
}

EnemyManager* Build(GameSceneParts& parts) {
  // Without a level container or a LoadMap on it the loader is null, and Build then skips the name
  // lists and the bonus callback.
  LoadMap* loader = parts.levelContainer ? parts.levelContainer->GetComponent<LoadMap>() : nullptr;
  return Build(parts.world, {parts.playField, parts.items, parts.enemyBullets, loader});
}

}  // namespace EnemyScene
