/*
 * Flies a pooled shot straight up by a tween and switches it off at the top or at its first enemy.
 */
#include "gameplay/BulletPet.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenSystem.h"
#include "shell/MessageNames.h"

void BulletPet::Init(Engine::Vector3 pos) {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  // A shot that hit an enemy may still have its old climb running, which would go on moving the
  // reused shot and switch it off early.
  if (tweens) tweens->Kill(*gameObject);
  transform->SetPosition(pos);
  gameObject->SetActive(true);
  if (!tweens) return;
  // A pet above the top of the field launches a shot that is over at once.
  float duration = std::max(0.0f, (kTopY - pos.y) / kSpeed);
  // From y = 3 the climb takes (8 - 3) / 10 = 0.5 seconds.
  Engine::GameObject* self = gameObject;
  tweens->MoveY(*self, kTopY, {.duration = duration, .ease = Engine::Ease::Linear, .onComplete = [self] {
                                 self->SetActive(false);
                               }});
}

void BulletPet::OnTriggerEnter(Engine::Collider& other) {
  if (other.gameObject->tag != "Enemy") return;
  if (Engine::GameObject* enemy = other.gameObject->Parent())
    enemy->SendMessage(Qelto::Message::OnHit, kDamage);
  gameObject->SetAsFirstSibling();
  gameObject->SetActive(false);
}
