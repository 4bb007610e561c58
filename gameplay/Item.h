#pragma once
#include <array>
#include <span>

#include "gameplay/TypeItem.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "shell/TypeBullet.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

// Every loose object of the play field: food and coins tossed by physics, weapon bonuses,
// and the eggs, droppings and shots that hurt the ship. Pooled by the attack scheduler
// (EnemyManager), which sets typeItem before Init; never destroyed, only switched off.
class Item : public Engine::Component {
 public:
  static constexpr float kEggSpeed = 7.0f;
  static constexpr float kShitSpeed = 5.0f;
  static constexpr float kBonusSpeed = 3.0f;
  static constexpr float kShotSpeed = 4.0f;
  static constexpr float kTossSpeed = 3.0f;
  static constexpr float kRestVelocity = 0.00001f;
  // The clearing event takes harmful shots inside this half-size of the field.
  static constexpr Engine::Vector2 kClearBox{3.6f, 6.4f};
  // A pickup this far from the middle is wholly past a side of the field (the enemies' hit box
  // is 3.6 each way); under kBelowFloorY it has fallen past the floor. Neither comes back.
  static constexpr float kOffSideX = 4.0f;
  static constexpr float kBelowFloorY = -8.0f;

  // The kinds that hurt the ship on contact; the rocket's blast and the clearing event wipe
  // them out.
  static constexpr std::array<TypeItem, 4> kHarmful{TypeItem::Trung, TypeItem::Shit, TypeItem::BulletSpace,
                                                    TypeItem::BulletEnemy9};
  static constexpr bool Harmful(TypeItem kind) {
    for (TypeItem t : kHarmful)
      if (t == kind) return true;
    return false;
  }

  TypeItem typeItem = TypeItem::Trung;
  // BonusBullet: the weapon it grants. BulletEnemy9: Bullet1 flies right, anything else left.
  TypeBullet typeBullet = TypeBullet::Bullet1;
  float speed = 0.0f;                    // straight motion, world units per second
  Engine::Vector3 arrow{0, -1, 0};       // direction of the straight motion
  Engine::Rigidbody* rigid2D = nullptr;  // found at each launch

  // Places and starts a pickup just taken from the pool.
  void Init(Engine::Vector3 pos, TypeBullet type);
  // Switches the pickup off and puts it first among its siblings, where the pool looks.
  void Disable();
  bool checkTypes(std::span<const TypeItem> types) const;
  // Out past a side or below the floor: a tossed coin can roll away along the floor for ever
  // and must still come back to the pool.
  static bool LeftField(Engine::Vector3 p);

 protected:
  // Listens from its making on, so that a pooled pickup made ahead of play needs nothing more
  // when it is first taken.
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Engine::Collider& other) override;
  void OnCollisionEnter(Engine::Collider& other) override;

 private:
  void Toss();
  void GrantWeapon(bool withEffect);
  void HitShip(Engine::Collider& other);
  void Reward(int score, int mana);
  void OnBulletEnemy();
  Engine::Routine DisableDuiGa();
};
