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
class ParticleEmitter;
class Transform;
}  // namespace Engine

// A closed range of a random draw.
struct BossRange {
  float min = 0.0f;
  float max = 0.0f;
};

// How a boss attacks: egg volleys (the egg boss), or two shot patterns that either aim at the
// ship or, for n-way bosses, turn the standing shot to a drawn centre (attackAngles).
enum class BossShots { Eggs, Aimed, NWay };

// A boss's tuning, read from data/Bosses.json: a named behaviour of its "behaviours" gives what
// differs from these defaults, and a boss entry what differs from its behaviour.
struct BossSettings {
  BossShots shots = BossShots::Aimed;
  float health = 300.0f;
  float maxHealth = 300.0f;
  bool openingShot = true;          // pattern 0 fires while the boss waits for its first wander
  BossRange firstMove{2.0f, 5.0f};  // seconds from the end of the entry slide to the first
                                    // wander; 0 to 0 sets off at once
  bool firstMoveWhole = false;      // that delay is a whole number of seconds
  BossRange wanderX{-2.5f, 2.5f};   // where a wander ends, world units
  BossRange wanderY{0.0f, 3.5f};
  BossRange wanderTime{3.0f, 6.0f};
  float wanderDelay = 1.0f;          // the boss fires and waits before it slides
  bool cutsSlides = false;           // a wander first stops any slide still running
  BossRange attackTime{5.0f, 6.0f};  // standing and attacking until the next wander
  bool keys = false;                 // keys 1 and 2 fire pattern 0 and 1
  bool logsBombs = true;             // a hit of exactly the bomb's damage is written to the log
  bool colliderStays = false;        // the hit collider stays on through the explosion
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
  // Mid-fight weapon bonuses: one falls as the health fraction first reaches each of these
  // (none by default).
  std::vector<float> bonusAt;
  std::vector<TypeBullet> bonusWeapons{TypeBullet::Bullet1, TypeBullet::Bullet2, TypeBullet::Bullet3,
                                       TypeBullet::BulletAll, TypeBullet::Power};
  float deathTime = 2.0f;  // the explosion plays this long before the wave ends
};

// What a boss does in common, whatever its attacks: health and its bar, the hit collider,
// hits, the mid-fight bonuses, the death with its drops and the death routine (hosted on the
// game manager, so it outlives the boss being hidden), hiding on the Disable event, and the
// keyboard keys that fire its patterns by hand. How it attacks is its subclass's: the egg boss
// (`Boss`) or the pattern boss (`PatternBoss`).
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
  std::string behaviour;             // the named behaviour of Bosses.json it plays ("nway")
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
  static constexpr float kBombDamage = 15.0f;

  BossBehaviour();

  virtual void MoveDone() = 0;
  virtual void Move() = 0;
  virtual void Attack() = 0;
  virtual void ShotControl(int index) = 0;
  // Stops every pattern that may still be firing; the dying boss calls it.
  virtual void StopPatterns() {}
  // Resets health before the fight; only the egg boss does more than enable its collider.
  virtual void OnInit() {}

  void Awake() override;
  void Update() override;
  // A hidden boss never fights again: the wander it still had scheduled or under way ends.
  void OnDisable() override;
  void OnDestroy() override;

  float Draw(BossRange range);
  float DrawFirstMove();
  void ScheduleMove(float delay);
  void FullBar();
  // Slides to a random point of the wander area after the wander delay, then attacks; with
  // cutsSlides it first stops the slide still running.
  void Wander();
  void RequestDrop(const std::vector<std::string>& kinds, Engine::Vector3 position, TypeBullet weapon);
  // One falling egg from the attack scheduler (EnemyManager).
  void SchedulerEgg(Engine::Vector3 position);

 private:
  void DropBonuses(float fraction);
  void Die();
  void SetBar(float fraction);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read by the death routine
  const std::vector<std::string> bonusKinds_{"BonusBullet"};    // made with the boss, not at each drop
};
