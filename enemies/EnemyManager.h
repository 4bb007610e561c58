#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "gameplay/ItemSprites.h"
#include "gameplay/TypeItem.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "shell/WorldRegistry.h"

namespace Engine {
class GameObject;
}

class Enemy;
class Item;
class LoadMap;

// Decides when ordinary enemies attack and dive, and makes every pickup that enemies,
// meteors and bosses drop. Two self-repeating delayed calls drive the level: the attack tick
// tells one random enemy to drop its bomb, the dive tick (from level 4 on) tells one random
// member of the formation to dive at the ship. Pickups are pooled as children of this
// component's object; homing missiles under trnBullet12.
class EnemyManager : public Engine::Component, public ItemSprites {
 public:
  static constexpr float kFirstAttackWait = 3.0f;
  static constexpr float kFirstAttackDelayMax = 2.0f;
  static constexpr float kAttackDelayMax = 3.0f;
  static constexpr float kFirstDiveMin = 1.0f, kFirstDiveMax = 3.0f;
  static constexpr float kDiveMin = 1.0f, kDiveMax = 4.0f;
  static constexpr int kFirstDivingLevel = 4;
  static constexpr int kLastGenerousLevel = 3;           // boss waves up to here grant every drop
  static constexpr Engine::Vector2 kHitBox{3.6f, 6.4f};  // half-size of the box where enemies take damage
  // Pickups of each kind made at the start: the most of one kind on screen at once over every
  // level and ten minutes of endless play under the autopilot was 15.
  static constexpr int kItemPool = 20;
  static constexpr int kMissilePool = 8;        // the most in flight at once was 3
  static constexpr size_t kCandidateRoom = 64;  // birds an attack tick chooses from
  // Fills the missile pool towards kMissilePool and the pickup pools towards kItemPool of each
  // kind (at a level's start), making at most `most` copies; returns how many it made.
  int FillPools(int most);

  // This world's one EnemyManager, or nullptr.
  static EnemyManager* Instance(Engine::World& world) {
    return Qelto::WorldRegistry::Find<EnemyManager>(world);
  }

  // Pickup templates by kind.
  std::string goBonus;
  std::string goTrung;
  std::string goDuiGa;
  std::string goShit;
  std::string goGold;
  std::string goSilver;
  std::string goThitGa1;
  std::string goThitGa2;
  std::string goBulletEnemy9;
  std::string goHamberger;
  std::string bullet12 = "BulletEnemy12";     // the homing missile's template
  Engine::GameObject* trnBullet12 = nullptr;  // the missiles' pool; this object when unset
  LoadMap* loadMap = nullptr;                 // the level container's loader

  // A pooled pickup of a kind drawn from `kinds`, switched on, or nullptr when the request
  // is declined (half the time, unless the list starts with BonusBullet or checkRandomItem).
  // The caller places and starts it with Item::Init.
  Item* InstanceItem(const std::vector<TypeItem>& kinds);
  // The same from a list written at the call, without building a vector on every kill.
  Item* InstanceItem(std::initializer_list<TypeItem> kinds);
  Item* InstanceItem(std::span<const TypeItem> kinds);
  // A pooled copy of the template with its typeItem set; nullptr when the template is unknown.
  Item* GetPool(TypeItem kind, const std::string& templateName);
  // Launches a homing missile at the world position.
  void InstanceBullet12(Engine::Vector3 position);
  // An egg of the egg boss: falls slightly askew at a random speed, without Item::Init.
  Item* InstanceBulletBoss1(Engine::Vector3 position);
  // Whether a world position lies strictly inside the box where enemies can be damaged.
  static bool isEnableOnHit(Engine::Vector3 position);
  // The boss wave of the first levels grants every drop request.
  bool checkRandomItem() const;
  // The template of a kind; empty for BulletSpace, which nothing drops.
  const std::string& TemplateOf(TypeItem kind) const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void StartAttacks();
  void AttackTick();
  void DiveTick();
  Engine::GameObject* Container() const;

  bool firstAttack_ = true;
  std::vector<Enemy*> attackCandidates_;  // kept from tick to tick
  bool reportedNoMissile_ = false;
};
