#pragma once
#include "gameplay/HomingMissile.h"
#include "platform/core/Vector.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

// The homing missile of the missile-firing enemy. It flies along its up axis and turns toward
// the ship, sluggishly at first and ever harder (the turn rate grows each physics step up to
// about kMaxTurn), and blows up on the ship or when its fuse burns out. The attack scheduler
// pools the missiles and launches one with Init.
class BulletEnemy12 : public HomingMissile {
 public:
  static constexpr float kStartTurn = 2.5f;
  static constexpr float kMaxTurn = 40.0f;
  static constexpr float kTurnGrowth = 50.0f;  // growth of the turn rate's increase per second squared
  static constexpr float kFuse = 3.0f;
  static constexpr float kLaunchHeading = 180.0f;  // a new flight starts straight down the screen

  BulletEnemy12();

  float MissileSpeed = 4.0f;  // world units per second
  bool isMove = false;        // in flight: from Init until it explodes or is hidden
  Engine::Rigidbody* rocketRigidbody = nullptr;

  // Launches the missile from `posInit` with a fresh fuse. A missile already in flight keeps
  // its heading and turn rate; a new flight starts heading down with the starting turn rate.
  void Init(Engine::Vector3 posInit);
  // Ends the flight and switches the missile off.
  void Explode();

  float Turn() const { return turn_; }

 protected:
  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Engine::Collider& other) override;

 private:
  float turn_ = kStartTurn;
  float lastTurn_ = 0.0f;
};
