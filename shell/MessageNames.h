#pragma once

// The names of the messages game objects send each other (GameObject::SendMessage and
// Component::Handle). Written once here, so that a misspelt name fails to compile instead of
// reaching nobody.
namespace Qelto::Message {

inline constexpr char Init[] = "Init";              // an enemy, meteor, boss or missile is placed
inline constexpr char SetBonus[] = "SetBonus";      // the weapon bonus an enemy or meteor carries
inline constexpr char OnHit[] = "OnHit";            // damage to an enemy, or a hit on the ship
inline constexpr char Attack[] = "Attack";          // the attack scheduler picks an enemy to fire
inline constexpr char MoveAttack[] = "MoveAttack";  // the attack scheduler sends an enemy diving
inline constexpr char MoveDone[] = "MoveDone";      // a boss's entry slide has ended
inline constexpr char Move[] = "Move";              // a boss's next wander step
inline constexpr char Explode[] = "Explode";        // a homing missile's fuse has burnt out

}  // namespace Qelto::Message
