/*
 * Takes one pooled enemy from its entry, through its attacks, to its death and back to the pool.
 * The constructor binds messages to methods, so the loader and the attack scheduler drive an enemy
 * without calling it directly. An entry routine restores health, stores the slot in posInit, waits
 * out the loading screen and then hands the movement to a tween or a path follower. Formation
 * birds use isDone and isMove to keep a dive from starting before they have settled or while
 * another dive runs. A lethal hit drops the pickups, stops the motion and hides the object after
 * kDeathTime.
 */
#include "enemies/Enemy.h"

#include <algorithm>
#include <array>
#include <span>

#include "enemies/EnemyManager.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/paths/PathFollower.h"
#include "platform/paths/PathLibrary.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/LoadingManager.h"
#include "shell/MessageNames.h"
#include "shell/SoundManager.h"

namespace {
// Offsets around the ship's position: a dive aims up to 0.2 to either side and 0.3 to 0.5 above
// it.
constexpr float kDiveJitterX = 0.2f;
constexpr float kDiveAboveMin = 0.3f, kDiveAboveMax = 0.5f;
// Whole seconds. Range leaves out its upper bound for integers, so Dive adds one to the maximum
// and draws 2 or 3.
constexpr int kDiveTimeMin = 2, kDiveTimeMax = 3;
constexpr float kReturnDelayMax = 1.0f;
}  // namespace

Enemy::Enemy() {
  Handle(Qelto::Message::InitEnemy, [this](const EnemyEntry& entry) { Init(entry); });
  Handle(Qelto::Message::SetBonus, [this](TypeBullet t) { idBonus = t; });
  Handle(Qelto::Message::Attack, [this] { Attack(); });
  Handle(Qelto::Message::Enemy9Attack, [this] { Enemy9Attack(); });
  Handle(Qelto::Message::MoveAttack, [this] { MoveAttack(); });
  Handle(Qelto::Message::OnHit, [this](float damage) { OnHit(damage); });
}

bool Enemy::LoadingShown() const {
  // Without a presenter or a loading manager the answer is false, so entries do not wait and hits
  // count.
  const GamePlay* presenter = GamePlay::Instance(GetWorld());
  return presenter && presenter->loadingManager && presenter->loadingManager->gameObject->ActiveSelf();
}

void Enemy::Awake() {
  // LoadMap::ResetData posts Disable to clear the field; the enemy then goes back to the pool
  // without effect or drops.
  Qelto::EventDispatcherExtension::RegisterListener(
      *this, Qelto::EventID::Disable, [this](const std::any&) { Qelto::Extensions::HideObject(*transform); });
}

void Enemy::OnEnable() {
  // Clears what a reused copy kept from its last flight, such as isMove after a death in mid-dive.
  // Health is left alone: a killed copy stays at 0, and so cannot attack, until its entry routine
  // fills it again.
  isDone = isMove = isDie = false;
  if (Eff) Eff->transform->localPosition = {};
  if (flash) flash->visible = false;
}

void Enemy::OnDisable() {
  // Whatever switches the object off, its routines, tweens and path flight end here, so nothing
  // goes on moving a copy that waits in the pool.
  StopAllRoutines();
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Kill(*gameObject);
  if (auto* follower = gameObject->GetComponent<Engine::PathFollower>()) follower->Stop();
}

// --- Entries ---

void Enemy::Init(const EnemyEntry& entry) { StartRoutine(FormationEntry(entry)); }

// The entry is taken by value because the routine outlives the call that started it; `path` below
// views this copy across the wait.
Engine::Routine Enemy::FormationEntry(EnemyEntry entry) {
  isDie = false;
  MaxHealth = Health = static_cast<float>(entry.info.Health);
  transform->localRotation = 0.0f;  // a copy that last flew a turning path
  const std::span<const Engine::Vector3> path = entry.path.Points();
  if (path.empty()) co_return;
  // The curve's last point is the slot, and each dive later returns to it.
  posInit = path.back();
  float length = 0.0f;
  for (size_t i = 1; i < path.size(); ++i) length += Engine::Vector3::Distance(path[i - 1], path[i]);
  co_await Engine::WaitUntil([this] { return !LoadingShown(); });

  isMove = true;
  // How long the flight lasts. The tween is speed based, so it gets length / seconds: time 1 and
  // Speed 1.5 give 3 seconds, and a curve 6 units long is flown at 2 units per second.
  const float seconds = 2.0f * entry.time * entry.info.Speed;
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  // With no tween system, no flight time or a curve of no length, the bird is put straight into
  // its slot and counts as settled. This also keeps the division below away from zero.
  if (!tweens || seconds <= 0.0f || length <= 0.0f) {
    transform->localPosition = posInit;
    isDone = true;
    isMove = false;
    co_return;
  }
  // The first point is left out because the loader has already placed the bird there. EntryPath
  // holds at most kMaxPoints, so the rest fits.
  std::array<Engine::Vector2, EntryPath::kMaxPoints> points;
  for (size_t i = 1; i < path.size(); ++i) points[i - 1] = path[i];
  tweens->LocalPath(*gameObject, std::span(points.data(), path.size() - 1),
                    {.duration = length / seconds, .speedBased = true, .onComplete = [this] {
                       isDone = true;
                       isMove = false;
                     }});
}

void Enemy::SetPath(const std::string& pathName, const Qelto::InfoEnemy& cell, float speed, bool rotation) {
  StartRoutine(PathEntry(pathName, cell, speed, rotation));
}

// Name and cell are copied into the routine, which still needs them after the loading screen and
// the cell's delay.
Engine::Routine Enemy::PathEntry(std::string pathName, Qelto::InfoEnemy cell, float speed, bool rotation) {
  isDie = false;
  MaxHealth = Health = static_cast<float>(cell.Health);
  const LevelRun& run = LevelRun::Of(GetWorld());
  posInit = LoadMap::GridToVector(run, cell.dx, cell.dy, run.distance);
  transform->localRotation = 0.0f;
  if (auto* paths = GetWorld().GetSystem<Engine::PathLibrary>(); paths && paths->Has(pathName))
    transform->SetPosition(paths->StartPoint(pathName));
  co_await Engine::WaitUntil([this] { return !LoadingShown(); });
  co_await Engine::Wait(cell.Delay);

  // The loader set the scale to zero when it took the copy, so the enemy stays unseen until its
  // delay is over.
  transform->localScale = Engine::Vector3::One();
  const bool loop = LevelRun::Of(GetWorld()).infoMap.Loop;
  if (auto* follower = gameObject->GetComponent<Engine::PathFollower>())
    follower->Follow(pathName, speed, loop, rotation, [this, loop] {
      // A looping flight has no end to slide from; a one-shot flight finishes in the formation
      // slot.
      if (loop) return;
      if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>())
        tweens->LocalMove(*gameObject, posInit, {.duration = kSlotTime});
    });
  // This is the level's flag, which lets the wave watcher go on, not the enemy's own isDone. That
  // one stays false here, so MoveAttack passes path flyers by.
  LevelRun::Of(GetWorld()).isDone = true;
}

// --- Attacks ---

void Enemy::DropAt(TypeItem kind, TypeBullet weapon) {
  // The manager may decline the request, and then nothing is dropped.
  EnemyManager* enemies = EnemyManager::Instance(GetWorld());
  if (!enemies) return;
  if (Item* item = enemies->InstanceItem({kind})) item->Init(transform->Position(), weapon);
}

void Enemy::Attack() {
  // The kinds of attack are tried in order: the double shot wins over the missile, and a template
  // with neither drops its typeItem.
  if (Health <= 0.0f) return;
  if (doubleShot) {
    Enemy9Attack();
    return;
  }
  if (typeEnemy == Qelto::kMissileKind) {
    if (EnemyManager* enemies = EnemyManager::Instance(GetWorld()))
      enemies->InstanceBullet12(transform->Position());
    return;
  }
  DropAt(typeItem, TypeBullet::Bullet1);
}

void Enemy::Enemy9Attack() {
  if (Health <= 0.0f || !EnemyManager::Instance(GetWorld())) return;
  EnemyManager& manager = *EnemyManager::Instance(GetWorld());
  // The first shot goes through the usual draw and may be declined, which cancels the attack. The
  // second comes straight from the pool, so a granted attack does not lose its other half to a
  // second draw.
  Item* first = manager.InstanceItem({typeItem});
  if (!first) return;
  const Engine::Vector3 at = transform->Position();
  first->Init(at, TypeBullet::Bullet1);
  if (Item* second = manager.GetPool(typeItem, manager.goBulletEnemy9)) second->Init(at, TypeBullet::Bullet2);
}

void Enemy::MoveAttack() {
  // A dive needs a living bird that has settled in its slot and is not already on its way.
  if (Health <= 0.0f || isMove || !isDone) return;
  const PlayerController* ship = PlayerController::Instance(GetWorld());
  if (!ship || !gameObject->Parent()) return;
  Engine::Random& rng = GetWorld().Rng();
  // Tweens move the bird in its container's coordinates, so the container's position is taken off.
  // Ship at (1, -4) and container at (0.5, 2) give (0.5, -6); the offsets then put the target at x
  // 0.3 to 0.7 and y -5.7 to -5.5.
  Engine::Vector3 target = ship->transform->Position() - gameObject->Parent()->transform.Position();
  target.x += rng.Range(-kDiveJitterX, kDiveJitterX);
  target.y += rng.Range(kDiveAboveMin, kDiveAboveMax);
  if (LevelRun::Of(GetWorld()).state != StateGame::PLAY) return;
  Dive(target);
}

// Wind-up above the top row, down at where the ship was, then back to the slot.
void Enemy::Dive(Engine::Vector2 target) {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (!tweens) return;
  // Set only once the tween system is known to exist; otherwise no callback would clear it and the
  // bird could not dive again. From here to landing a dive takes 4 to 6 seconds, depending on the
  // draws below.
  isMove = true;
  Engine::Random& rng = GetWorld().Rng();
  diveTarget_ = target;
  diveSeconds_ = static_cast<float>(rng.Range(kDiveTimeMin, kDiveTimeMax + 1));
  diveReturnDelay_ = rng.Range(0.0f, kReturnDelayMax);
  tweens->LocalMoveY(*gameObject, kWindUpY, {.duration = kWindUpTime, .onComplete = [this] { DiveDown(); }});
}

void Enemy::DiveDown() {
  // The target was fixed when the dive began, so a ship that has moved since is not followed.
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>())
    tweens->LocalMove(*gameObject, diveTarget_,
                      {.duration = diveSeconds_, .onComplete = [this] { DiveBack(); }});
}

void Enemy::DiveBack() {
  // The bird hangs at the bottom for the drawn delay before it climbs. isMove falls only on
  // arrival, which makes the next dive possible.
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>())
    tweens->LocalMove(
        *gameObject, posInit,
        {.duration = kReturnTime, .delay = diveReturnDelay_, .onComplete = [this] { isMove = false; }});
}

// --- Hits and death ---

void Enemy::OnHit(float damage) {
  // isDie stops further shots during the death effect from killing the bird twice and dropping its
  // pickups again.
  if (isDie || LoadingShown() || !EnemyManager::isEnableOnHit(transform->Position())) return;
  Health -= damage;
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlaySoundEnemy(0);
  if (Health > 0.0f) {
    Flash();
    return;
  }

  // A kill sounds a notch above a hit.
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlaySoundEnemy(1);
  DropAt(TypeItem::BonusBullet, idBonus);
  Die();
  static constexpr TypeItem kCoins[] = {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa};
  static constexpr TypeItem kFood[] = {TypeItem::DuiGa, TypeItem::ThitGa1, TypeItem::ThitGa2};
  // One of three kinds is drawn with equal chance. As half of the ordinary requests are declined,
  // each kind comes from one kill in six, or one in three where the manager grants every request.
  const std::span<const TypeItem> food = Qelto::IsCoinKind(typeEnemy) ? kCoins : kFood;
  if (EnemyManager* enemies = EnemyManager::Instance(GetWorld()))
    if (Item* item = enemies->InstanceItem(food)) item->Init(transform->Position(), TypeBullet::Bullet1);
}

// The body goes at once, so that shots fly through while the effect plays out.
void Enemy::Die() {
  // Both values matter: isDie shuts out further hits, and zero health makes the attack methods
  // return.
  isDie = true;
  Health = 0.0f;
  // The first child is hidden as the body unless it is the effect itself, which must stay visible.
  if (gameObject->ChildCount() > 0 && gameObject->Child(0) != (Eff ? Eff->gameObject : nullptr))
    gameObject->Child(0)->SetActive(false);
  if (Eff) {
    Eff->gameObject->SetActive(true);
    Eff->Play();
  }
  if (PlayFeedback* feedback = PlayFeedback::Instance(GetWorld()))
    feedback->BirdBurst(transform->Position(), Eff ? Eff->settings.startColor : Engine::Color::White());
  Disable();
}

void Enemy::Flash() {
  // If the enemy is switched off before the flash ends, OnEnable hides it on the next use.
  if (!flash) return;
  flash->visible = true;
  Invoke("HideFlash", kFlashTime, [this] { flash->visible = false; });
}

void Enemy::Disable() { StartRoutine(DisableRoutine()); }

Engine::Routine Enemy::DisableRoutine() {
  // Motion stops before the wait, so the effect plays where the enemy died and no dive carries it
  // on.
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Kill(*gameObject);
  if (auto* follower = gameObject->GetComponent<Engine::PathFollower>()) follower->Stop();
  co_await Engine::Wait(kDeathTime);
  // First among its siblings, where the loader's pool scan finds it.
  Qelto::Extensions::HideObject(*transform);
}
