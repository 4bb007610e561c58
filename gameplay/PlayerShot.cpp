/*
 * Flies a launched shot until it leaves the field, meets a "BulletManager" collider or hits an
 * enemy; each ending hides it for reuse, so Launch must set place, turn and damage afresh.
 */
#include "gameplay/PlayerShot.h"

#include <cmath>

#include "gameplay/PlayerController.h"
#include "gameplay/WeaponPower.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/MessageNames.h"
#include "shell/SoundManager.h"

void PlayerShot::Awake() {
  Qelto::EventDispatcherExtension::RegisterListener(*this, Qelto::EventID::Disable, [this](const std::any&) {
    if (gameObject->ActiveSelf()) Qelto::Extensions::HideObject(*transform);
  });
}

void PlayerShot::Update() {
  const Engine::Vector3 at = transform->MoveAlongUp(speed * GetWorld().DeltaTime());
  // The absolute value covers both sides: x = -4.2 ends the flight just as 4.2 does.
  if (at.y > kTopY || std::fabs(at.x) > kSideX) Qelto::Extensions::HideObject(*transform);
}

void PlayerShot::OnTriggerEnter(Engine::Collider& other) {
  const std::string& tag = other.gameObject->tag;
  if (tag == "BulletManager") {
    Qelto::Extensions::HideObject(*transform);
  } else if (tag == "Enemy") {
    if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlaySoundBulletPlayer(HitSound());
    // The damage goes to the collider's parent object; without a parent none is dealt, yet the
    // shot is still spent.
    if (Engine::GameObject* enemy = other.gameObject->Parent())
      enemy->SendMessage(Qelto::Message::OnHit, damage);
    Qelto::Extensions::HideObject(*transform);
  }
}

void PlayerShot::Launch(float baseDamage, Engine::Vector3 offset, float rotation) {
  Engine::Vector3 muzzle;
  if (PlayerController* ship = PlayerController::Instance(GetWorld())) muzzle = ship->MuzzlePosition();
  transform->SetPosition(muzzle + offset);
  transform->localRotation = rotation;
  // Computed from baseDamage, not the old damage, so reuse never compounds it: base 2 at
  // multiplier 1.5 gives 3 every launch.
  damage = WeaponPower::Multiplier(GetWorld()) * baseDamage;
}
