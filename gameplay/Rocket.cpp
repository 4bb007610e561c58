#include "gameplay/Rocket.h"

#include <algorithm>

#include "gameplay/HomingMissile.h"
#include "gameplay/Item.h"
#include "gameplay/PlayFeedback.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Ease.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/MessageNames.h"

// Room for every collider on the field (the ship's shots included) before the first blast.
void Rocket::Awake() { found_.reserve(kFoundRoom); }

void Rocket::Init() {
  flightStart_ = transform->Position();
  flown_ = 0.0f;
  flying_ = true;
  parkIn_ = 0.0f;
  // A pooled rocket flies again: its art and trail back, the last explosion put away.
  if (auto* sprite = gameObject->GetComponent<Engine::SpriteRenderer>()) sprite->SetEnabled(true);
  if (goEff) goEff->gameObject->SetActive(false);
  if (goEff1) {
    goEff1->Clear();
    goEff1->Play();
  }
}

void Rocket::Update() {
  Engine::World& world = GetWorld();
  if (parkIn_ > 0.0f) {
    parkIn_ -= world.DeltaTime();
    if (parkIn_ <= 0.0f) gameObject->SetActive(false);  // back in the pool
    return;
  }
  if (!flying_) return;
  // Real time, so that slow motion does not slow the flight; but nothing of play moves while
  // it is frozen behind the pause panel.
  if (world.TimeScale() <= 0.0f) return;
  flown_ = std::min(flown_ + world.UnscaledDeltaTime(), kFlightTime);
  const float t = Engine::EaseValue(Engine::Ease::OutQuad, flown_ / kFlightTime);
  transform->SetPosition({flightStart_.x * (1.0f - t), flightStart_.y * (1.0f - t), flightStart_.z});
  if (flown_ < kFlightTime) return;
  flying_ = false;
  GoOff();
}

void Rocket::GoOff() {
  if (goEff) {
    goEff->gameObject->SetActive(true);
    goEff->Play();
  }
  if (goEff1) goEff1->Stop();
  if (auto* sprite = gameObject->GetComponent<Engine::SpriteRenderer>()) sprite->SetEnabled(false);
  parkIn_ = kLifetime;
  if (PlayFeedback* feedback = PlayFeedback::Instance(GetWorld()))
    feedback->RocketBlast(transform->Position());

  // What is on screen is taken before the clearing event, which switches the enemy bombs off:
  // they still get their blast below.
  std::vector<Engine::Collider*>& found = found_;
  if (auto* physics = GetWorld().GetSystem<Engine::PhysicsSystem>())
    physics->OverlapBox({0.0f, 0.0f}, kBlastSize, 0.0f, Engine::kAllLayers, found);
  Qelto::EventDispatcherExtension::PostEvent(*this, Qelto::EventID::BulletEnemy);

  for (Engine::Collider* collider : found) {
    Engine::GameObject& object = *collider->gameObject;
    Engine::GameObject* enemy = object.Parent();
    // An enemy that an earlier collider of this blast already finished is left alone.
    if (object.tag == "Enemy" && enemy && object.ActiveInHierarchy()) {
      SmallBlast(enemy->transform.Position());
      enemy->SendMessage(Qelto::Message::OnHit, kDamage);
    }
    if (Engine::GameObject* shot = ClearShot(object)) {
      SmallBlast(shot->transform.Position());
      Qelto::Extensions::HideObject(shot->transform);
    }
  }
}

void Rocket::SmallBlast(Engine::Vector3 position) {
  if (goEff3.empty()) return;
  Engine::GameObject* parent = gameObject->Parent();
  Engine::GameObject* blast = parent ? Qelto::Extensions::InstanceObject(parent->transform, goEff3) : nullptr;
  if (!blast) return;
  blast->transform.SetPosition(position);
  blast->transform.SetRotation(0.0f);
}

// The clearing event has already switched the harmful pickups off; they are found from the
// colliders taken before it, so they still get their blast and go first among their siblings.
Engine::GameObject* Rocket::ClearShot(Engine::GameObject& object) {
  if (Item* item = object.GetComponentInParent<Item>(); item && item->checkTypes(Item::kHarmful))
    return item->gameObject;
  if (HomingMissile* missile = object.GetComponentInParent<HomingMissile>()) return missile->gameObject;
  return nullptr;
}
