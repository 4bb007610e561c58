#include "enemies/BulletEnemy12.h"

#include <cmath>

#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/MessageNames.h"

namespace {

// The turn from `from` to `to` the short way round, in (-180, 180].
float ShortTurn(float from, float to) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta <= -180.0f) delta += 360.0f;
  return delta;
}

}  // namespace

BulletEnemy12::BulletEnemy12() {
  Handle(Qelto::Message::InitMissile, [this](Engine::Vector3 p) { Init(p); });
  Handle(Qelto::Message::Explode, &BulletEnemy12::Explode);
}

void BulletEnemy12::Awake() {
  Qelto::EventDispatcher::Instance(GetWorld())
      .RegisterListener(
          Qelto::EventID::Disable, [this](const std::any&) { Qelto::Extensions::HideObject(*transform); },
          gameObject);
}

// However it was hidden (fuse, the Disable event, the rocket's blast), a hidden missile is not
// in flight: the pool may take it, and its next Init starts a fresh flight.
void BulletEnemy12::OnDisable() {
  isMove = false;
  CancelInvoke("Explode");
}

void BulletEnemy12::Init(Engine::Vector3 posInit) {
  CancelInvoke("Explode");
  if (!isMove) {
    turn_ = kStartTurn;
    lastTurn_ = 0.0f;
    transform->SetRotation(kLaunchHeading);
  }
  transform->SetPosition(posInit);
  Invoke("Explode", kFuse);
  isMove = true;
}

void BulletEnemy12::Explode() {
  isMove = false;
  CancelInvoke("Explode");
  gameObject->SetActive(false);
}

void BulletEnemy12::FixedUpdate() {
  if (!isMove) return;
  const float dt = Engine::World::kFixedDeltaTime;
  if (const PlayerController* player = PlayerController::Instance(GetWorld())) {
    const Engine::Vector3 ship = player->transform->Position();
    const Engine::Vector3 self = transform->Position();
    const Engine::Vector2 toShip{ship.x - self.x, ship.y - self.y};
    if (toShip.SqrMagnitude() > 0.0f) {
      // The heading whose up axis points at the ship.
      const float target = Engine::PortableAtan2(-toShip.x, toShip.y) * Engine::kRadToDeg;
      const float current = transform->Rotation();
      const float t = std::min(dt * turn_, 1.0f);
      transform->SetRotation(current + ShortTurn(current, target) * t);
    }
  }
  if (rocketRigidbody) rocketRigidbody->SetVelocity(transform->Up() * MissileSpeed);
  if (turn_ < kMaxTurn) {
    lastTurn_ += dt * dt * kTurnGrowth;
    turn_ += lastTurn_;
  }
}

void BulletEnemy12::OnTriggerEnter(Engine::Collider& other) {
  if (other.gameObject->tag != "Player") return;
  Explode();
  other.gameObject->SendMessage(Qelto::Message::ShipHit);
}
