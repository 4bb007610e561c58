#pragma once
#include <string>

#include "enemies/LoadMap.h"
#include "gameplay/TypeEnemy.h"
#include "gameplay/TypeItem.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "shell/TypeBullet.h"

namespace Engine {
class ParticleEmitter;
class SpriteRenderer;
}  // namespace Engine

// Every ordinary enemy: the birds of the formations and the path flyers. The level loader
// starts its entry along a curve into its formation slot ("Init") or along a named path
// (SetPath); then it sways with the level container, drops its bomb or fires its missile
// when the attack scheduler says "Attack", dives at the ship and back on "MoveAttack", and
// takes damage on "OnHit". At death it drops its weapon bonus and maybe food or coins, plays
// its effect and switches itself off 0.3 s later, staying in the pool.
//
// Template layout: this component on the root; the first child is the body (sprite and the
// collider tagged "Enemy"), which is hidden at death and switched on again by the loader's
// reuse; Eff is a child effect.
class Enemy : public Engine::Component, public PathEnemy {
 public:
  static constexpr float kDeathTime = 0.3f;
  static constexpr float kSlotTime = 1.0f;  // a one-shot path ends by sliding into the slot
  static constexpr float kWindUpY = 0.5f;   // local y of the dive's wind-up, above the top row
  static constexpr float kWindUpTime = 1.0f;
  static constexpr float kReturnTime = 1.0f;
  static constexpr float kFlashTime = 0.08f;

  Enemy();

  float Health = 10.0f;
  float MaxHealth = 10.0f;
  Engine::ParticleEmitter* Eff = nullptr;
  Qelto::TypeEnemy typeEnemy = Qelto::TypeEnemy::Enemy1;
  bool isDone = false;  // settled in the formation slot: only then may it dive
  bool isMove = false;  // flying its entry curve or a dive
  TypeBullet idBonus = TypeBullet::None;
  bool isDie = false;
  Engine::Vector3 posInit;  // the slot, in level-container coordinates
  TypeItem typeItem = TypeItem::Trung;
  // The template attacks with the double diagonal shot (Enemy9Attack) instead of one bomb.
  bool doubleShot = false;
  Engine::SpriteRenderer* flash = nullptr;  // shown for a moment on every hit that does not kill

  // Formation entry: flies the curve's straight segments into the slot at its end.
  void Init(const EnemyEntry& entry);
  void SetPath(const std::string& pathName, const Qelto::InfoEnemy& cell, float speed,
               bool rotation) override;
  void Attack();
  void Enemy9Attack();
  void MoveAttack();
  virtual void OnHit(float damage);
  // Switches the enemy off kDeathTime after its death.
  void Disable();

  // The wave presenter's loading screen is up: enemies wait for it and take no damage.
  bool LoadingShown() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Die();
  void Flash();

 private:
  Engine::Routine FormationEntry(EnemyEntry entry);
  Engine::Routine PathEntry(std::string pathName, Qelto::InfoEnemy cell, float speed, bool rotation);
  Engine::Routine DisableRoutine();
  void DropAt(TypeItem kind, TypeBullet weapon);
  void Dive(Engine::Vector2 target);
  void DiveDown();
  void DiveBack();

  // The dive under way, kept here so that its steps' callbacks capture only the enemy (a
  // callback that small allocates nothing).
  Engine::Vector2 diveTarget_;
  float diveSeconds_ = 0.0f;
  float diveReturnDelay_ = 0.0f;
};
