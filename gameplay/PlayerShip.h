#pragma once

namespace Engine {
class GameObject;
}

// What the level flow asks of the player ship. The ship's component implements it and the
// scene assembly hands it to GamePlayManager::ship; without a ship the level still plays.
class PlayerShip {
 public:
  virtual ~PlayerShip() = default;
  // Puts the ship back for a new life or level; ends with GamePlayManager::ChangeState(PLAY).
  virtual void OnInit() = 0;
  // Rebuilds the weapon from GamePlayManager's typeBullet and bullet.
  virtual void SetBullet() = 0;
  // Switches the maximum-weapon mode on for a while.
  virtual void SetMaxBullet() = 0;
  // The ship's dead flag: set by its death sequence, cleared when a level is entered.
  virtual bool IsDie() const = 0;
  virtual void SetDie(bool dead) = 0;
  // The pace of play for the finger as it is now: full speed while the ship is held, slow
  // motion with the rocket and pause buttons while it is not. Only in PLAY, never while dying.
  virtual void SettlePace() = 0;
  // The object the win sequence flies to the centre of the field.
  virtual Engine::GameObject& Body() = 0;
};
