/*
 * Times the enemies' attacks and dives and hands out pooled pickups, eggs and homing missiles.
 * Start leads to the attack tick, which rearms itself and on its first run also starts the
 * separate dive tick. Both pick from the loader's container and reach the chosen object by
 * message. Pickup requests pass through a draw that may decline them, then through the kind's
 * template to a pooled copy; the missile and the boss's egg skip that draw.
 */
#include "enemies/EnemyManager.h"

#include "enemies/Enemy.h"
#include "enemies/LoadMap.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/Extensions.h"
#include "shell/MessageNames.h"

namespace {
constexpr float kEggSpeedMin = 0.5f, kEggSpeedMax = 2.0f;
// Sideways part against a downward part of 1, so an egg leaves the vertical by at most about 17
// degrees.
constexpr float kEggSkew = 0.3f;
// TemplateOf returns a reference, so the answer for a kind without a template has to be an object
// that outlives the call.
const std::string kNoTemplate;
}  // namespace

void EnemyManager::Awake() {
  Qelto::WorldRegistry& registry = Qelto::WorldRegistry::Of(GetWorld());
  // Registered under both types, so that code that needs just the sprites can find them as
  // ItemSprites. OnDestroy has to take back both entries.
  registry.Register(this);
  registry.Register<ItemSprites>(this);
}

void EnemyManager::OnDestroy() {
  Qelto::WorldRegistry::Leave(this);
  if (auto* registry = GetWorld().GetSystem<Qelto::WorldRegistry>()) registry->Unregister<ItemSprites>(this);
}

// Delayed calls rather than routines: they keep running while the in-level screen is
// switched off, so there is exactly one chain of each tick for the life of the scheduler.
void EnemyManager::Start() {
  Invoke("StartAttacks", kFirstAttackWait, [this] { StartAttacks(); });
}

int EnemyManager::FillPools(int most) {
  attackCandidates_.reserve(kCandidateRoom);
  // `most` is one budget for all pools. With 16 allowed and an empty missile pool, 8 missiles are
  // made and 8 copies are left for pickups. The loader calls again each frame until the result is
  // 0.
  int made = 0;
  if (GetWorld().HasTemplate(bullet12))
    made += Qelto::Extensions::FillPool(trnBullet12 ? trnBullet12->transform : *transform, bullet12,
                                        kMissilePool, most);
  for (int kind = 0; kind < kTypeItemCount && made < most; ++kind)
    if (const std::string& name = TemplateOf(static_cast<TypeItem>(kind)); !name.empty())
      made += Qelto::Extensions::FillPool(*transform, name, kItemPool, most - made);
  return made;
}

void EnemyManager::StartAttacks() {
  // With the wait in Start, the first attack comes 3 to 5 seconds after the scheduler starts.
  Invoke("AttackTick", GetWorld().Rng().Range(0.0f, kFirstAttackDelayMax), [this] { AttackTick(); });
}

Engine::GameObject* EnemyManager::Container() const { return loadMap ? loadMap->gameObject : nullptr; }

void EnemyManager::AttackTick() {
  Engine::Random& rng = GetWorld().Rng();
  if (Engine::GameObject* container = Container()) {
    std::vector<Enemy*>& enemies = attackCandidates_;
    enemies.clear();
    container->GetComponentsInChildren(enemies);
    // Keeps an empty range away from the draw; the upper bound is exclusive, so the size itself is
    // never drawn.
    if (!enemies.empty()) {
      Enemy* chosen = enemies[static_cast<size_t>(rng.Range(0, static_cast<int>(enemies.size())))];
      if (chosen->gameObject->ActiveInHierarchy()) chosen->gameObject->SendMessage(Qelto::Message::Attack);
    }
  }
  // Rearmed outside the container check, so the chain goes on while there is no enemy to choose.
  Invoke("AttackTick", rng.Range(0.0f, kAttackDelayMax), [this] { AttackTick(); });
  // Without this flag each attack tick would start another dive chain, and dives would pile up.
  if (firstAttack_) {
    firstAttack_ = false;
    Invoke("DiveTick", rng.Range(kFirstDiveMin, kFirstDiveMax), [this] { DiveTick(); });
  }
}

void EnemyManager::DiveTick() {
  Engine::Random& rng = GetWorld().Rng();
  Engine::GameObject* container = Container();
  // The draw covers the container's direct children, switched-off copies included: with 4 of 10
  // active, a tick finds a diver four times in ten. The tick also runs on levels without dives, so
  // endless play gets them on reaching kFirstDivingLevel.
  if (container && container->ChildCount() > 0) {
    Engine::GameObject* child =
        container->Child(static_cast<size_t>(rng.Range(0, static_cast<int>(container->ChildCount()))));
    if (child->ActiveInHierarchy() && LevelRun::Of(GetWorld()).idMap >= kFirstDivingLevel)
      child->SendMessage(Qelto::Message::MoveAttack);
  }
  Invoke("DiveTick", rng.Range(kDiveMin, kDiveMax), [this] { DiveTick(); });
}

bool EnemyManager::checkRandomItem() const {
  return LevelRun::Of(GetWorld()).idMap <= kLastGenerousLevel && LevelRun::Of(GetWorld()).isWaveBoss();
}

bool EnemyManager::isEnableOnHit(Engine::Vector3 p) {
  return p.x > -kHitBox.x && p.x < kHitBox.x && p.y > -kHitBox.y && p.y < kHitBox.y;
}

const std::string& EnemyManager::TemplateOf(TypeItem kind) const {
  // There is no default label, so a compiler can warn when a new kind is missing here.
  switch (kind) {
    case TypeItem::Trung:
      return goTrung;
    case TypeItem::DuiGa:
      return goDuiGa;
    case TypeItem::Shit:
      return goShit;
    case TypeItem::BonusBullet:
      return goBonus;
    case TypeItem::Gold:
      return goGold;
    case TypeItem::Silver:
      return goSilver;
    case TypeItem::ThitGa1:
      return goThitGa1;
    case TypeItem::ThitGa2:
      return goThitGa2;
    case TypeItem::BulletEnemy9:
      return goBulletEnemy9;
    case TypeItem::Hamberger:
      return goHamberger;
    case TypeItem::BulletSpace:
      break;
  }
  return kNoTemplate;
}

Item* EnemyManager::InstanceItem(const std::vector<TypeItem>& kinds) {
  return InstanceItem(std::span<const TypeItem>(kinds));
}

Item* EnemyManager::InstanceItem(std::initializer_list<TypeItem> kinds) {
  // The list's storage lasts until the caller's full expression ends, long enough for the span to
  // be read.
  return InstanceItem(std::span<const TypeItem>(kinds.begin(), kinds.size()));
}

Item* EnemyManager::InstanceItem(std::span<const TypeItem> kinds) {
  if (kinds.empty()) return nullptr;
  Engine::Random& rng = GetWorld().Rng();
  // Range(0, 2) gives 0 or 1, so half the requests are declined. Just the first kind is compared
  // with BonusBullet, so a list that holds it further back gets no exemption.
  if (!checkRandomItem() && kinds.front() != TypeItem::BonusBullet && rng.Range(0, 2) == 0) return nullptr;
  const TypeItem kind = kinds[static_cast<size_t>(rng.Range(0, static_cast<int>(kinds.size())))];
  Item* item = GetPool(kind, TemplateOf(kind));
  if (!item) return nullptr;
  item->gameObject->SetActive(true);
  item->typeItem = kind;
  return item;
}

Item* EnemyManager::GetPool(TypeItem kind, const std::string& templateName) {
  if (templateName.empty()) {
    Engine::Log::Error("EnemyManager: no pickup template for kind " + std::to_string(static_cast<int>(kind)));
    return nullptr;
  }
  Item* item = Qelto::Extensions::InstanceItem<Item>(*transform, templateName);
  if (!item) return nullptr;
  // The kind comes from the caller, not from the template: Enemy9Attack asks for its own typeItem
  // in the goBulletEnemy9 template.
  item->typeItem = kind;
  return item;
}

void EnemyManager::InstanceBullet12(Engine::Vector3 position) {
  Engine::GameObject* pool = trnBullet12 ? trnBullet12 : gameObject;
  Engine::GameObject* missile = nullptr;
  // A switched-off missile is not in flight: it exploded, or the level was cleared under it.
  for (size_t i = 0; i < pool->ChildCount() && !missile; ++i)
    if (!pool->Child(i)->ActiveSelf() && pool->Child(i)->name == bullet12) missile = pool->Child(i);
  if (missile) {
    missile->SetActive(true);
  } else if (GetWorld().HasTemplate(bullet12)) {
    missile = GetWorld().Instantiate(bullet12, pool);
  } else {
    // Reported once, as each further missile attack would repeat the same error.
    if (!reportedNoMissile_)
      Engine::Log::Error("EnemyManager: bullet12: no template named \"" + bullet12 +
                         "\"; missiles are left out");
    reportedNoMissile_ = true;
    return;
  }
  if (missile) missile->SendMessage(Qelto::Message::InitMissile, position);
}

Item* EnemyManager::InstanceBulletBoss1(Engine::Vector3 position) {
  Item* egg = Qelto::Extensions::InstanceItem<Item>(*transform, goTrung);
  if (!egg) return nullptr;
  Engine::Random& rng = GetWorld().Rng();
  // Sets the first sprite again on each use, since a pooled egg may carry another one.
  if (auto* renderer = egg->gameObject->GetComponent<Engine::SpriteRenderer>();
      renderer && !spriteItems.empty())
    renderer->sprite = spriteItems[0];
  // Normalized so that speed alone sets the pace: a skew of 0.3 gives about (0.29, -0.96).
  const Engine::Vector2 way = Engine::Vector2{rng.Range(-kEggSkew, kEggSkew), -1.0f}.Normalized();
  egg->arrow = way;
  egg->transform->SetPosition(position);
  egg->speed = rng.Range(kEggSpeedMin, kEggSpeedMax);
  egg->typeItem = TypeItem::Trung;
  return egg;
}
