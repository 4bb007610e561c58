#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "shell/TypeBullet.h"

namespace Engine {
class Collider;
class GameObject;
class ParticleEmitter;
class ShotController;
class Transform;
}  // namespace Engine

// A closed range of a random draw.
struct BossRange {
  float min = 0.0f;
  float max = 0.0f;
};

// A boss's tuning, read from data/Bosses.json. Each behaviour starts from its own defaults,
// and a file names only what differs.
struct BossSettings {
  float health = 300.0f;
  float maxHealth = 300.0f;
  BossRange firstMove{2.0f, 5.0f};  // seconds from the end of the entry slide to the first wander
  bool firstMoveWhole = false;      // that delay is a whole number of seconds
  BossRange wanderX{-2.5f, 2.5f};   // where a wander ends, world units
  BossRange wanderY{0.0f, 3.5f};
  BossRange wanderTime{3.0f, 6.0f};
  float wanderDelay = 1.0f;          // the boss fires and waits before it slides
  BossRange attackTime{5.0f, 6.0f};  // standing and attacking until the next wander
  int dropMin = 30;                  // death drops: a count in [dropMin, dropMax)
  int dropMax = 45;
  float dropScatter = 0.3f;            // each drop lands this far at most from the boss
  std::vector<std::string> dropKinds;  // pickup kinds by name ("Gold", "DuiGa", ...)
  // Shot patterns by phase: entry 0 while wandering, entry 1 while standing.
  std::vector<std::string> patterns;
  // N-way bosses: the standing shot's centre is one of these, drawn each time, in degrees
  // with 180 straight down the screen (see BossBehaviour::ShotAngle).
  std::vector<float> attackAngles{160.0f, 180.0f, 200.0f};
  // Egg volleys: the boss bobs `eggSteps` times by `eggBob` and lays an egg after each bob.
  int eggSteps = 9;
  float eggStepTime = 0.2f;
  float eggBob = 0.3f;
  float eggScatter = 0.5f;
  // Mid-fight weapon bonuses: one falls as the health fraction first reaches each of these.
  std::vector<float> bonusAt{0.6f, 0.3f, 0.1f};
  std::vector<TypeBullet> bonusWeapons{TypeBullet::Bullet1, TypeBullet::Bullet2, TypeBullet::Bullet3,
                                       TypeBullet::BulletAll, TypeBullet::Power};
  float deathTime = 2.0f;  // the explosion plays this long before the wave ends
};

// What a boss does in common, whatever its attacks: health and its bar, the hit collider,
// hits, the mid-fight bonuses, the death with its drops and the death routine (hosted on the
// game manager, so it outlives the boss being hidden), hiding on the Disable event, and the
// keyboard keys that fire its patterns by hand.
//
// Handlers: "Init" (sent by the level loader when it makes the boss), "MoveDone" (its entry
// slide has ended: the fight starts), "OnHit" (float damage), "Move" (the boss's own delayed
// call between attacks).
class BossBehaviour : public Engine::Component {
 public:
  ~BossBehaviour() override;

  float Health = 300.0f;
  float MaxHealth = 300.0f;
  Engine::ParticleEmitter* Eff = nullptr;     // the explosion, shown at death
  Engine::Transform* spriteHealth = nullptr;  // the health bar: its local scale x is the fraction left
  bool isDie = false;
  int id = -1;
  Engine::Collider* coll = nullptr;  // the hit collider, on a child tagged "Enemy"
  BossSettings settings;

  // A pickup request: one of `kinds` at `position`, launched with `weapon`. Empty: the
  // attack scheduler's drop request (EnemyManager). Tests put their own here.
  std::function<void(const std::vector<std::string>& kinds, Engine::Vector3 position, TypeBullet weapon)>
      dropItem;

  void Init();
  void OnHit(float damage);
  float Fraction() const { return MaxHealth > 0.0f ? Health / MaxHealth : 0.0f; }

  // The boss data gives shot centres with 180 straight down the screen; the shot-pattern
  // library measures from straight down (0). Both turn counter-clockwise.
  static float ShotAngle(float bossDegrees);

 protected:
  struct Traits {
    bool logBomb = true;  // a hit of exactly kBombDamage is written to the log
    bool collStaysOnDeath = false;
    bool keys = false;     // keys 1 and 2 fire pattern 0 and 1
    bool bonuses = false;  // mid-fight weapon bonuses
  };
  static constexpr float kBombDamage = 15.0f;

  explicit BossBehaviour(Traits traits);

  virtual void MoveDone() = 0;
  virtual void Move() = 0;
  virtual void Attack() = 0;
  virtual void ShotControl(int index) = 0;
  // Stops every pattern that may still be firing; the dying boss calls it.
  virtual void StopPatterns() = 0;
  // Resets health before the fight; only the egg boss does more than enable its collider.
  virtual void OnInit() {}

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  float Draw(BossRange range);
  float DrawFirstMove();
  void ScheduleMove(float delay);
  void FullBar();
  // Slides to a random point of the wander area after the wander delay, then attacks.
  void Wander(bool killTweens);
  // Pattern bosses: stops the current pattern and starts the one on entry `index`.
  void PatternShot(const std::vector<Engine::GameObject*>& list, int index);
  // Stops every shot controller of a list (the StopPatterns of the pattern bosses).
  static void StopShots(const std::vector<Engine::GameObject*>& list);
  static void StopShots(const std::vector<Engine::ShotController*>& list);
  // N-way bosses: the same with shots; the standing shot (index 1) gets a drawn centre.
  void NWayShot(const std::vector<Engine::ShotController*>& list, int index);
  void RequestDrop(const std::vector<std::string>& kinds, Engine::Vector3 position, TypeBullet weapon);
  // One falling egg from the attack scheduler (EnemyManager).
  static void SchedulerEgg(Engine::Vector3 position);

  Engine::ShotController* shotCtrl = nullptr;  // the pattern firing now, or none

 private:
  void DropBonuses(float fraction);
  void Die();
  void SetBar(float fraction);

  Traits traits_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read by the death routine
};
