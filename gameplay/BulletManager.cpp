/*
 * Fires volleys from two pools of reusable shots. AddBullet asks WeaponPatterns for the volley
 * size, gathers that many shots into a kept buffer and passes them to the Fire method of the
 * current weapon, which launches them by the pattern table. Both halves rely on the order of a
 * pool's children: idle shots stand in front, and taken ones move to the back.
 */
#include "gameplay/BulletManager.h"

#include "gameplay/Bullet.h"
#include "gameplay/Bullet4.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "gameplay/WeaponPatterns.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "shell/Extensions.h"

namespace {

bool Playing(Engine::World& world) { return LevelRun::Of(world).state == StateGame::PLAY; }

TypeBullet CurrentWeapon(Engine::World& world) {
  GamePlayManager* level = GamePlayManager::Instance(world);
  return level ? level->typeBullet : TypeBullet::Bullet1;
}

// Fills `slots` (a buffer kept from volley to volley, so firing allocates nothing).
template <class Shot>
void Gather(Engine::GameObject& pool, const std::string& templateName, int n, std::vector<Shot*>& slots) {
  // Slots that cannot be filled stay null, and FirePattern skips them.
  slots.assign(static_cast<size_t>(n), nullptr);
  int slot = n - 1;
  // Each child is looked at once: a taken shot stays off until launched, and would
  // otherwise come round to the front again.
  size_t candidates = pool.ChildCount();
  for (size_t i = 0; i < candidates && slot >= 0 && pool.ChildCount() > 0; ++i) {
    Engine::GameObject* first = pool.Child(0);
    // Idle shots come first, so a flying one at the front means that no idle shot is left.
    if (first->ActiveSelf()) break;
    first->SetAsLastSibling();
    first->transform.localRotation = 0.0f;
    // Slots fill from the last to the first. With n = 3 and idle shots A and B, A goes to slot 2,
    // B to slot 1, and slot 0 gets a new copy below.
    if (Shot* shot = first->GetComponent<Shot>()) slots[static_cast<size_t>(slot--)] = shot;
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i]) continue;
    Engine::GameObject* copy = pool.GetWorld().Instantiate(templateName, &pool);
    Shot* shot = copy ? copy->GetComponent<Shot>() : nullptr;
    if (!shot) {
      Engine::Log::Error("BulletManager: template \"" + templateName + "\" makes no player shot");
      // The same template would fail for the remaining slots too, so one error is logged for the
      // volley and not one per slot.
      break;
    }
    copy->transform.localScale = Engine::Vector3::One();
    copy->SetAsLastSibling();
    slots[i] = shot;
  }
}

// Launches the pattern's entries with the gathered shots, in table order. Gathered shots the
// pattern does not use go back to the front of their pool, so idle shots stay ahead of the
// flying ones.
template <class Shot>
void FirePattern(TypeBullet weapon, std::span<Shot* const> shots) {
  // The pattern is chosen by the number of slots, null ones included, so a missing shot leaves a
  // gap in the volley and does not shift the others to wrong entries.
  std::span<const ShotEntry> entries = WeaponPatterns::Pattern(weapon, static_cast<int>(shots.size()));
  for (size_t i = 0; i < shots.size(); ++i) {
    Shot* shot = shots[i];
    if (!shot) continue;
    if (i < entries.size()) {
      const ShotEntry& e = entries[i];
      shot->Init(e.damage, e.speed, {e.dx, e.dy, 0.0f}, e.angle);
    } else if (!shot->gameObject->ActiveSelf()) {
      // Gather moved this shot to the back; left there, it would sit behind flying shots, where
      // the next search stops before reaching it.
      shot->gameObject->SetAsFirstSibling();
    }
  }
}

}  // namespace

void BulletManager::Awake() {
  Qelto::WorldRegistry::Of(GetWorld()).Register(this);
  // Room for the largest volley is made here, so the buffers need not grow during play.
  volley_.reserve(WeaponPatterns::kMaxVolley);
  volley4_.reserve(WeaponPatterns::kMaxVolley);
  WeaponPatterns::Prepare();
}

// Both pools share the one budget: if `most` is 15 and the first pool makes 10, the second may
// make 5.
int BulletManager::FillPools(int most) {
  int made = 0;
  if (!prbBullet.empty()) made += Qelto::Extensions::FillPool(*transform, prbBullet.front(), kShotPool, most);
  if (trnBullet4Manager && !prbBullet4.empty())
    made += Qelto::Extensions::FillPool(*trnBullet4Manager, prbBullet4, kShot4Pool, most - made);
  return made;
}

void BulletManager::OnDestroy() { Qelto::WorldRegistry::Leave(this); }

void BulletManager::GatherInto(int n, std::vector<Bullet*>& out) {
  static const std::string kNone;
  Gather<Bullet>(*gameObject, prbBullet.empty() ? kNone : prbBullet.front(), n, out);
}

void BulletManager::GatherInto(int n, std::vector<Bullet4*>& out) {
  // The buffer may still hold the last volley; cleared first, it gives Fire3 nothing to launch
  // again when the pool is not set.
  out.clear();
  if (!trnBullet4Manager) {
    Engine::Log::Error("BulletManager: trnBullet4Manager is not set");
    return;
  }
  Gather<Bullet4>(*trnBullet4Manager->gameObject, prbBullet4, n, out);
}

std::vector<Bullet*> BulletManager::GatherBullets(int n) {
  std::vector<Bullet*> shots;
  GatherInto(n, shots);
  return shots;
}

std::vector<Bullet4*> BulletManager::GatherBullets4(int n) {
  std::vector<Bullet4*> shots;
  GatherInto(n, shots);
  return shots;
}

void BulletManager::AddBullet() {
  // Tested before gathering, because Gather already reorders the pool and may create copies.
  if (!Playing(GetWorld()) || !gameObject->ActiveInHierarchy()) return;
  const PlayerController* ship = PlayerController::Instance(GetWorld());
  const GamePlayManager* play = GamePlayManager::Instance(GetWorld());
  bool max = ship && ship->isMaxBullet;
  int level = play ? play->bullet : 1;
  int n = WeaponPatterns::VolleySize(level, max);
  if (CurrentWeapon(GetWorld()) == TypeBullet::Bullet4) {
    GatherInto(n, volley4_);
    Fire3(volley4_);
  } else {
    GatherInto(n, volley_);
    IntanceBullet(volley_);
  }
}

void BulletManager::IntanceBullet(std::span<Bullet* const> prArrBullet) {
  if (!Playing(GetWorld())) return;
  switch (CurrentWeapon(GetWorld())) {
    case TypeBullet::Bullet1:
      Fire0(prArrBullet);
      break;
    case TypeBullet::Bullet2:
      Fire1(prArrBullet);
      break;
    case TypeBullet::Bullet3:
      Fire2(prArrBullet);
      break;
    default:
      FirePattern(CurrentWeapon(GetWorld()), prArrBullet);  // no pattern: every shot goes back to the pool
      break;
  }
}

void BulletManager::Fire0(std::span<Bullet* const> x) { FirePattern(TypeBullet::Bullet1, x); }
void BulletManager::Fire1(std::span<Bullet* const> x) { FirePattern(TypeBullet::Bullet2, x); }
void BulletManager::Fire2(std::span<Bullet* const> x) { FirePattern(TypeBullet::Bullet3, x); }
void BulletManager::Fire3(std::span<Bullet4* const> x) { FirePattern(TypeBullet::Bullet4, x); }
