/*
 * Fires shots from the pet's position at a fixed interval, in a routine that OnEnable starts
 * afresh and OnDisable ends, and takes each shot from a pool kept in lsBulletPet.
 */
#include "gameplay/Pet.h"

#include "gameplay/BulletPet.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

void Pet::OnEnable() {
  StopAllRoutines();
  StartRoutine(InitBullet());
}

void Pet::OnDisable() { StopAllRoutines(); }

Engine::Routine Pet::InitBullet() {
  while (gameObject->ActiveInHierarchy()) {
    co_await Engine::Wait(kFireInterval);
    if (BulletPet* shot = IdleShot()) shot->Init(transform->Position());
  }
}

BulletPet* Pet::IdleShot() {
  // A shot counts as free once its own object is switched off, so whatever ends its flight must
  // deactivate it.
  for (BulletPet* shot : lsBulletPet)
    if (shot && !shot->gameObject->ActiveSelf()) return shot;
  Engine::GameObject* parent = trnBulletPet ? trnBulletPet->gameObject : gameObject->Parent();
  Engine::GameObject* copy = GetWorld().Instantiate(bulletPet, parent);
  BulletPet* shot = copy ? copy->GetComponent<BulletPet>() : nullptr;
  if (!shot) {
    Engine::Log::Error("Pet: template \"" + bulletPet + "\" makes no pet shot");
    return nullptr;
  }
  lsBulletPet.push_back(shot);
  return shot;
}
