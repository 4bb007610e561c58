#include "platform/shots/BulletPool.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/shots/ShotLibrary.h"

namespace Engine {

namespace {

// Returned bullets sit at the front, but bullets switched off by other hands (the clean-up, a
// bullet's own behaviour) stay where they were, so the whole list is searched.
GameObject* FreeBullet(const GameObject& container, std::string_view templateName) {
  for (size_t i = 0; i < container.ChildCount(); ++i) {
    GameObject* child = container.Child(i);
    // A child awaiting destruction is passed over, as it would vanish in flight.
    if (!child->ActiveSelf() && child->name == templateName && !child->IsPendingDestroy()) return child;
  }
  return nullptr;
}

}  // namespace

void BulletPool::Awake() {
  if (auto* library = GetWorld().GetSystem<ShotLibrary>()) library->SetPool(this);
}

ShotBullet* BulletPool::Take(std::string_view templateName, Vector2 position, const BulletFlight& flight) {
  GameObject* bullet = FreeBullet(*gameObject, templateName);
  if (!bullet) {
    bullet = GetWorld().Instantiate(templateName, gameObject);
    if (!bullet) return nullptr;
    if (bullet->Parent() != gameObject) bullet->SetParent(gameObject);
  }
  auto* shot = bullet->GetComponent<ShotBullet>();
  if (!shot && !spareShots_.empty()) {
    shot = bullet->Adopt(std::move(spareShots_.back()));
    spareShots_.pop_back();
  }
  if (!shot) shot = bullet->AddComponent<ShotBullet>();
  bullet->transform.SetPosition(position);
  shot->Launch(flight);
  bullet->SetAsLastSibling();
  bullet->SetActive(true);
  return shot;
}

void BulletPool::MakeRoomFor(GameObject& bullet) {
  if (bullet.GetComponent<ShotBullet>()) return;
  // Added on the first take, not now: the world updates components in the order they joined.
  spareShots_.push_back(std::make_unique<ShotBullet>());
  bullet.ReserveComponents(bullet.Components().size() + 1);
  gameObject->ReserveChildren(gameObject->ChildCount() + spareShots_.size());
}

void BulletPool::Return(GameObject& bullet) {
  bullet.SetActive(false);
  bullet.SetAsFirstSibling();
}

void BulletPool::ClearAll() {
  for (size_t i = 0; i < gameObject->ChildCount(); ++i) gameObject->Child(i)->SetActive(false);
}

size_t BulletPool::Size() const { return gameObject->ChildCount(); }

size_t BulletPool::ActiveCount() const {
  size_t active = 0;
  for (size_t i = 0; i < gameObject->ChildCount(); ++i) active += gameObject->Child(i)->ActiveSelf();
  return active;
}

}  // namespace Engine
