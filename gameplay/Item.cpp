/*
 * Launches, moves and retires the pooled pickups and shots, and settles what touching one brings.
 * Init reads typeItem, so the kind has to be set first; it then either gives a speed for Update's
 * straight motion or hands the object to physics through Toss. The contact handlers pay out
 * through Reward and GrantWeapon or report a hit through HitShip, and then switch the object off
 * for reuse. LevelRun's isDie, shared with the rest of the level, suspends contact with the ship.
 */
#include "gameplay/Item.h"

#include <cmath>

#include "gameplay/GamePlayManager.h"
#include "gameplay/ItemSprites.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/MessageNames.h"
#include "shell/SoundManager.h"
#include "shell/WorldRegistry.h"

namespace {

// An index past the table, or an object without a renderer, leaves the present art as it is.
void SetSprite(Engine::GameObject& object, const std::vector<std::string>& table, size_t index) {
  if (index >= table.size()) return;
  if (auto* renderer = object.GetComponent<Engine::SpriteRenderer>()) renderer->sprite = table[index];
}

// Room in the renderer's art name for the longest of the table, so that a pooled pickup taking
// other art allocates nothing.
void MakeRoom(Engine::GameObject& object, const std::vector<std::string>& table) {
  auto* renderer = object.GetComponent<Engine::SpriteRenderer>();
  if (!renderer) return;
  for (const std::string& name : table)
    if (renderer->sprite.capacity() < name.size()) renderer->sprite.reserve(name.size());
}

}  // namespace

void Item::Awake() {
  Qelto::EventDispatcherExtension::RegisterListener(*this, Qelto::EventID::BulletEnemy,
                                                    [this](const std::any&) { OnBulletEnemy(); });
  Qelto::EventDispatcherExtension::RegisterListener(
      *this, Qelto::EventID::Disable, [this](const std::any&) { gameObject->SetActive(false); });
  if (const ItemSprites* sprites = Qelto::WorldRegistry::Find<ItemSprites>(GetWorld())) {
    MakeRoom(*gameObject, sprites->spriteBullets);
    MakeRoom(*gameObject, sprites->spriteItems);
    // The first child carries the weapon bonus's glow, which Init changes together with the body.
    if (gameObject->ChildCount() > 0) MakeRoom(*gameObject->Child(0), sprites->spriteEffBullet);
  }
}

void Item::Init(Engine::Vector3 pos, TypeBullet type) {
  // A pooled object still has the motion of its last use, so direction, speed, gravity, velocity
  // and spin are all cleared before the kind sets its own.
  arrow = {0, -1, 0};
  typeBullet = type;
  // Kinds that set no speed below keep 0, which tells Update to leave their motion alone.
  speed = 0.0f;
  transform->SetPosition(pos);
  rigid2D = gameObject->GetComponent<Engine::Rigidbody>();
  if (rigid2D) {
    rigid2D->SetGravityScale(0.0f);
    rigid2D->SetVelocity({});
    rigid2D->SetAngularVelocity(0.0f);
  }
  const ItemSprites* sprites = Qelto::WorldRegistry::Find<ItemSprites>(GetWorld());
  if (typeItem == TypeItem::BonusBullet) {
    // A bonus without a weapon has nothing to grant, so it is switched off before it gets art or
    // speed.
    if (type == TypeBullet::None) {
      gameObject->SetActive(false);
      return;
    }
    if (sprites) {
      const auto index = static_cast<size_t>(type);
      if (gameObject->ChildCount() > 0) SetSprite(*gameObject->Child(0), sprites->spriteEffBullet, index);
      SetSprite(*gameObject, sprites->spriteBullets, index);
    }
  }
  switch (typeItem) {
    case TypeItem::Trung:
      if (sprites) SetSprite(*gameObject, sprites->spriteItems, 0);
      speed = kEggSpeed;
      break;
    case TypeItem::Shit:
      speed = kShitSpeed;
      break;
    case TypeItem::BonusBullet:
      speed = kBonusSpeed;
      break;
    case TypeItem::DuiGa:
    case TypeItem::Gold:
    case TypeItem::Silver:
    case TypeItem::ThitGa1:
    case TypeItem::ThitGa2:
      Toss();
      break;
    case TypeItem::BulletEnemy9: {
      // For Bullet1, (1, -2) normalizes to about (0.45, -0.89), an angle of -63.4 degrees. Taking
      // off 90 gives a rotation of -153.4, since an unturned sprite points up, at 90 degrees. At
      // speed 4 the shot moves about 1.8 sideways and 3.6 down per second.
      Engine::Vector2 way = type == TypeBullet::Bullet1 ? Engine::Vector2{1, -2} : Engine::Vector2{-1, -2};
      arrow = way.Normalized();
      // The sprite's nose (its local up) points along the flight.
      transform->localRotation = Engine::PortableAtan2(arrow.y, arrow.x) * Engine::kRadToDeg - 90.0f;
      speed = kShotSpeed;
      break;
    }
    case TypeItem::BulletSpace:
    case TypeItem::Hamberger:
      break;
  }
}

// Hands the motion to physics: Init has set gravity to 0, so it is turned on again here, while
// speed stays 0 and Update adds nothing. The vertical draw starts at 0, so a toss sets off level
// or upwards, never down.
void Item::Toss() {
  Engine::Random& rng = GetWorld().Rng();
  if (rigid2D) {
    rigid2D->SetGravityScale(rng.Range(0.5f, 1.0f));
    const auto vx = static_cast<float>(rng.Range(-1, 2));
    const auto vy = static_cast<float>(rng.Range(0, 2));
    rigid2D->SetVelocity(Engine::Vector2{vx, vy} * kTossSpeed);
    rigid2D->AddTorque(static_cast<float>(rng.Range(-20, 20)));
  }
  transform->localRotation = static_cast<float>(rng.Range(-180, 180));
}

// The straight motion runs in world axes: a shot turned to face its way still flies its way.
void Item::Update() {
  // Tested before the speed, so that tossed pickups and BulletSpace, which Update doesn't move,
  // also return to the pool once they are out.
  if (LeftField(transform->Position())) {
    Disable();
    return;
  }
  if (typeItem == TypeItem::BulletSpace || speed == 0.0f) return;
  transform->localPosition += arrow * (speed * GetWorld().DeltaTime());
}

// There is no upper limit, since a pickup above the field can still fall into it. The limits
// themselves count as inside: x = 4 stays, x = 4.1 has left.
bool Item::LeftField(Engine::Vector3 p) { return std::fabs(p.x) > kOffSideX || p.y < kBelowFloorY; }

void Item::Disable() { Qelto::Extensions::HideObject(*transform); }

// An empty list matches nothing.
bool Item::checkTypes(std::span<const TypeItem> types) const {
  for (TypeItem t : types)
    if (t == typeItem) return true;
  return false;
}

void Item::OnBulletEnemy() {
  // Pooled objects listen from Awake on, so the event also reaches those that are switched off;
  // they and the harmless kinds are passed over.
  if (!gameObject->ActiveSelf() || !Harmful(typeItem)) return;
  const Engine::Vector3 p = transform->Position();
  // The edge belongs to the box: a shot at (3.6, -6.4) goes, one at (3.7, 0) stays.
  if (std::fabs(p.x) <= kClearBox.x && std::fabs(p.y) <= kClearBox.y) gameObject->SetActive(false);
}

// The weapon travels as a Bullet event, and GamePlayManager::OnBullet decides whether it replaces
// the present one or raises its level. The sound and the event need no ship; only the effect does.
void Item::GrantWeapon(bool withEffect) {
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlaySoundPlayer(1);
  Qelto::EventDispatcherExtension::PostEvent(*this, Qelto::EventID::Bullet, typeBullet);
  PlayerController* ship = PlayerController::Instance(GetWorld());
  if (withEffect && ship && ship->effBullet) ship->effBullet->Play();
}

// Sends a message to the object touched, so the outcome of the hit is left to the ship's side and
// no health is taken here.
void Item::HitShip(Engine::Collider& other) { other.gameObject->SendMessage(Qelto::Message::ShipHit); }

// An amount of 0 leaves its counter and label alone, and a floating number appears only for score.
// Mana may complete a rocket: a Hamberger's 7 on top of 20 makes 27, which SetMana turns into one
// rocket and 2 mana.
void Item::Reward(int score, int mana) {
  GamePlayManager* manager = GamePlayManager::Instance(GetWorld());
  if (!manager) return;
  if (score != 0) {
    manager->SetScore(score);
    if (PlayFeedback* feedback = PlayFeedback::Instance(GetWorld()))
      feedback->ScoreNumber(transform->Position(), score);
  }
  if (mana != 0) manager->SetMana(mana);
}

void Item::OnTriggerEnter(Engine::Collider& other) {
  const std::string& tag = other.gameObject->tag;
  if (tag == "Player") {
    // Returns before Disable, so whatever touches a dead ship pays nothing, does no harm and
    // carries on its way.
    if (LevelRun::Of(GetWorld()).isDie) return;
    // Score depends on the kind of contact: Gold pays 2 and Silver 1 here, but 15 and 10 in
    // OnCollisionEnter.
    switch (typeItem) {
      case TypeItem::DuiGa:
        Reward(3, 1);
        break;
      case TypeItem::ThitGa1:
      case TypeItem::ThitGa2:
        Reward(5, 5);
        break;
      case TypeItem::Gold:
        Reward(2, 0);
        break;
      case TypeItem::Silver:
        Reward(1, 0);
        break;
      case TypeItem::Hamberger:
        Reward(0, 7);
        break;
      case TypeItem::BonusBullet:
        GrantWeapon(true);
        break;
      case TypeItem::Trung:
      case TypeItem::Shit:
      case TypeItem::BulletSpace:
      case TypeItem::BulletEnemy9:
        HitShip(other);
        break;
    }
    Disable();
  } else if (tag == "Safe") {
    // The safe zone takes in everything that touches it, but only a weapon bonus still has its
    // effect; food and coins pay nothing there.
    if (typeItem == TypeItem::BonusBullet) GrantWeapon(true);
    Disable();
  } else if (tag == "NenDuoi") {
    // Tossed items stay on the floor until they come to rest; the other kinds vanish on touching
    // it.
    if (IsTossedItem(typeItem))
      StartRoutine(DisableDuiGa());
    else
      Disable();
  }
}

void Item::OnCollisionEnter(Engine::Collider& other) {
  const std::string& tag = other.gameObject->tag;
  if (tag == "Player") {
    if (LevelRun::Of(GetWorld()).isDie) return;
    switch (typeItem) {
      case TypeItem::Trung:
      case TypeItem::Shit:
      case TypeItem::BulletSpace:
        HitShip(other);
        break;
      case TypeItem::DuiGa:
        Reward(3, 1);
        break;
      case TypeItem::BonusBullet:
        // A solid contact grants the same weapon as a trigger but without the ship's effect.
        GrantWeapon(false);
        break;
      case TypeItem::Gold:
        Reward(15, 0);
        break;
      case TypeItem::Silver:
        Reward(10, 0);
        break;
      case TypeItem::ThitGa1:
      case TypeItem::ThitGa2:
        Reward(5, 5);
        break;
      case TypeItem::BulletEnemy9:
      case TypeItem::Hamberger:
        break;
    }
    Disable();
  } else if (tag == "NenDuoi") {
    // The wait for rest is started only on an object that is active along with its parents.
    if (!IsTossedItem(typeItem))
      Disable();
    else if (gameObject->ActiveInHierarchy())
      StartRoutine(DisableDuiGa());
  }
}

// Both velocity components have to be almost 0 at once, so the top of a bounce with sideways drift
// doesn't count as rest. Without a body there is nothing to wait for and the item goes at once.
// One that never comes to rest is taken by Update when it leaves the field.
Engine::Routine Item::DisableDuiGa() {
  co_await Engine::WaitUntil([this] {
    if (!rigid2D) return true;
    const Engine::Vector2 v = rigid2D->Velocity();
    return std::fabs(v.x) <= kRestVelocity && std::fabs(v.y) <= kRestVelocity;
  });
  Disable();
}
