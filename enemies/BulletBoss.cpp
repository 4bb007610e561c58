/*
 * Sends a boss bullet back to its pool, either on the BulletEnemy event or once a routine sees it
 * far from the origin. Touching the player only sends a hit message.
 */
#include "enemies/BulletBoss.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/shots/BulletPool.h"
#include "shell/EventDispatcher.h"
#include "shell/MessageNames.h"

void BulletBoss::Awake() {
  Qelto::EventDispatcher::Instance(GetWorld())
      .RegisterListener(
          Qelto::EventID::BulletEnemy, [this](const std::any&) { Engine::BulletPool::Return(*gameObject); },
          gameObject);
}

// A pooled bullet is enabled again for each flight, so each flight needs its own watch.
void BulletBoss::OnEnable() { StartRoutine(DisableItem()); }

void BulletBoss::OnTriggerEnter(Engine::Collider& other) {
  if (other.gameObject->tag == "Player") other.gameObject->SendMessage(Qelto::Message::ShipHit);
}

Engine::Routine BulletBoss::DisableItem() {
  co_await Engine::WaitUntil([this] {
    const Engine::Vector3 p = transform->Position();
    return Engine::Vector2{p.x, p.y}.SqrMagnitude() > kRetireRadius * kRetireRadius;
  });
  Engine::BulletPool::Return(*gameObject);
}
