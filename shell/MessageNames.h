#pragma once
#include "platform/core/Message.h"
#include "platform/core/Vector.h"
#include "shell/TypeBullet.h"

// The messages game objects send each other (GameObject::SendMessage and Component::Handle),
// each with the type of its argument: a misspelt name, or a sender and a handler that disagree
// on the argument, fail to compile instead of reaching nobody. The messages that carry a
// level's own records stand beside them: InitEnemy (enemies/LoadMap.h) and InitMeteor
// (gameplay/MapData.h).
namespace Qelto::Message {

inline constexpr Engine::Message<> InitBoss{"Init"};                    // a boss is placed
inline constexpr Engine::Message<Engine::Vector3> InitMissile{"Init"};  // a missile starts here
inline constexpr Engine::Message<TypeBullet> SetBonus{"SetBonus"};      // the weapon bonus it carries
inline constexpr Engine::Message<float> OnHit{"OnHit"};                 // damage to an enemy
inline constexpr Engine::Message<> ShipHit{"OnHit"};                    // a hit on the ship
inline constexpr Engine::Message<> Attack{"Attack"};              // the attack scheduler picks it to fire
inline constexpr Engine::Message<> Enemy9Attack{"Enemy9Attack"};  // the double diagonal shot
inline constexpr Engine::Message<> MoveAttack{"MoveAttack"};      // the attack scheduler sends it diving
inline constexpr Engine::Message<> MoveDone{"MoveDone"};          // a boss's entry slide has ended
inline constexpr Engine::Message<> Move{"Move"};                  // a boss's next wander step
inline constexpr Engine::Message<> Explode{"Explode"};            // a homing missile's fuse has burnt out

}  // namespace Qelto::Message
