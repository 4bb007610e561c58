/*
 * Turns the particles of an emitter into hits. Awake gives the emitter a hook that runs
 * ParticleHit, which looks for colliders around the particle and sends damage to the parent of one
 * of them. GetDamage also writes the emission rate, so the rate is brought up to the weapon level
 * whenever a hit lands.
 */
#include "gameplay/Bullet5.h"

#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/WeaponPower.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEmitter.h"
#include "shell/MessageNames.h"
#include "shell/SoundManager.h"

void Bullet5::Awake() {
  if (!effBullet) return;
  effBullet->settings.reportCollisions = true;
  effBullet->collisionHook = [this](Engine::Vector2 position, float radius) {
    return ParticleHit(position, radius);
  };
}

float Bullet5::GetDamage() {
  const PlayerController* ship = PlayerController::Instance(GetWorld());
  const GamePlayManager* play = GamePlayManager::Instance(GetWorld());
  bool max = ship && ship->isMaxBullet;
  float level = play ? static_cast<float>(play->bullet) : 1.0f;
  // At level 3 the rate is 3 * 2 + 10 = 16 and the damage 3 / 10 + 5 = 5.3 before the multiplier.
  if (effBullet) effBullet->settings.rate = max ? 30.0f : level * 2.0f + 10.0f;
  return (max ? 6.0f : level / 10.0f + 5.0f) * WeaponPower::Multiplier(GetWorld());
}

bool Bullet5::ParticleHit(Engine::Vector2 position, float radius) {
  auto* physics = GetWorld().GetSystem<Engine::PhysicsSystem>();
  if (!physics) return false;
  float side = 2.0f * radius;
  if (physics->OverlapBox(position, {side, side}, 0.0f, collisionMask, touched_) == 0) return false;
  // A particle that overlaps several colliders hits just the first in the list.
  Engine::Collider* other = touched_.front();
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlaySoundBulletPlayer(kHitSound);
  float dealt = GetDamage();
  if (Engine::GameObject* target = other->gameObject->Parent())
    target->SendMessage(Qelto::Message::OnHit, dealt);
  return true;
}
