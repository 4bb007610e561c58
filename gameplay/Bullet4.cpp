/*
 * Restores a shot to a plain state, then launches it with the manager's current weapon number.
 */
#include "gameplay/Bullet4.h"

#include "gameplay/GamePlayManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"

void Bullet4::Init(float prDamage, float prSpeed, Engine::Vector3 pos, float rot, float /*scale*/) {
  gameObject->SetActive(true);
  if (GamePlayManager* manager = GamePlayManager::Instance(GetWorld())) idBullet = manager->typeBullet;
  // Goes before the scale reset: a tween still running could write its own scale over it.
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Kill(*gameObject);
  transform->localScale = Engine::Vector3::One();
  Launch(prDamage, pos, rot);
  speed = prSpeed * 0.5f;
}
