/*
 * Turns a ray cast straight up from the ship into a beam that is fitted to its target and burns it
 * at a rate independent of the frame rate. Each Update has Cast size the beam and name the target,
 * adds the real time of contact, then pays that time out as calls to Burn. Burn asks GetDamage for
 * the amount, and that call also sets the beam's width.
 */
#include "gameplay/BulletLaser.h"

#include <algorithm>

#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/WeaponPower.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "shell/MessageNames.h"
#include "shell/SoundManager.h"

namespace {

bool MaxWeapon(Engine::World& world) {
  PlayerController* ship = PlayerController::Instance(world);
  return ship && ship->isMaxBullet;
}
float WeaponLevel(Engine::World& world) {
  GamePlayManager* level = GamePlayManager::Instance(world);
  return level ? static_cast<float>(level->bullet) : 1.0f;
}

}  // namespace

void BulletLaser::Awake() {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (!tweens || !render) return;
  Engine::SpriteRenderer* beam = render;
  tweens->Value(
      beam->gameObject, 0.0f, 1.0f,
      [beam](float x) {
        beam->uvOffset = {x, 0.0f};
      },
      {.duration = 0.5f, .ease = Engine::Ease::Linear, .loops = -1, .loopType = Engine::LoopType::Restart});
}

float BulletLaser::GetDamage() {
  bool max = MaxWeapon(GetWorld());
  float level = WeaponLevel(GetWorld());
  // Level 5 gives width 1.0 and damage 1.2 before the multiplier; maximum mode ignores the level.
  float width = max ? 2.0f : level / 10.0f + 0.5f;
  if (trnBullet) trnBullet->localScale = {width, 1.0f, 1.0f};
  return (max ? 6.0f : level / 10.0f + 0.7f) * WeaponPower::Multiplier(GetWorld());
}

// The beam burns once every 1/60 s of real time while it touches: once a frame on a 60 Hz
// display, as hard on any other, and as hard in slow motion. A frozen game burns nothing.
void BulletLaser::Update() {
  const Engine::GameObject* target = Cast();
  Engine::World& world = GetWorld();
  if (!target || world.TimeScale() <= 0.0f) {
    // Part of an interval must not survive a gap in contact, or the next touch would burn early.
    burnTime_ = 0.0;
    return;
  }
  burnTime_ += world.UnscaledDeltaTime();
  // A frame of 1/30 s burns twice, while frames of 1/120 s burn on every second one.
  for (; burnTime_ >= kBurnInterval - kBurnSlack; burnTime_ -= kBurnInterval) Burn(*target);
}

void BulletLaser::Burn(const Engine::GameObject& target) {
  damage = GetDamage();
  if (target.tag != "Enemy") return;
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlaySoundBulletPlayer(kHitSound);
  // The hit goes to the parent of the object that carries the collider; an enemy collider without
  // a parent takes no damage.
  if (Engine::GameObject* enemy = target.Parent()) enemy->SendMessage(Qelto::Message::OnHit, damage);
}

const Engine::GameObject* BulletLaser::Cast() {
  auto* physics = GetWorld().GetSystem<Engine::PhysicsSystem>();
  Engine::Vector3 origin = transform->Position();
  hit = physics ? physics->Raycast(origin, {0.0f, 1.0f}, kRange, layerMask) : std::nullopt;
  if (!hit) {
    if (trnRender) trnRender->localScale = Engine::Vector3::One();
    if (goEff) goEff->SetActive(false);
    return nullptr;
  }
  const Engine::GameObject* target = hit->collider->gameObject;
  // The length follows the target's centre, not the point the ray met: from y -4 to a centre at
  // 2.3 it is (2.3 - 0.3 + 4) / 12 = 0.5.
  float hitY = target->transform.Position().y;
  // A big target's centre can lie below the beam's start; the beam then has no length.
  float length = std::max(0.0f, (hitY - kFlashInset - origin.y) / kRange);
  if (trnRender) trnRender->localScale = {1.0f, length, 1.0f};
  if (goEff) {
    Engine::Vector3 body = trnRender ? trnRender->Position() : origin;
    goEff->transform.SetPosition({body.x, hitY, body.z});
    goEff->SetActive(true);
  }
  return target;
}
