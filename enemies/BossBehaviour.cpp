/*
 * Carries a boss through its fight: each hit lowers the health, redraws the bar, may pay a bonus
 * and, at zero, starts the death. The attack cycle passes back and forth with the subclass: a
 * wander slides the boss and calls Attack when the slide completes, and the Move message brings
 * control back to the subclass. Health, isDie and the last paid bonus band (id) tie these steps
 * together. The end of the wave is left to a routine on another object, which shares only the
 * alive flag with the boss.
 */
#include "enemies/BossBehaviour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "enemies/EnemyManager.h"
#include "enemies/LoadMap.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/tween/TweenSystem.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/MessageNames.h"

namespace {

// Runs on the game manager: it ends the wave even when the boss was hidden meanwhile. A boss
// destroyed with its scene, or one whose level has been left, ends nothing.
Engine::Routine BossDeath(Engine::GameObject* boss, std::shared_ptr<bool> alive, float wait) {
  co_await Engine::Wait(wait);
  // The boss pointer may dangle after the wait, so this flag, which the routine co-owns, must be
  // read before the boss is touched.
  if (!*alive) co_return;
  // The boss lives under its level's container, on which the loader sits.
  const LoadMap* loader = boss->GetComponentInParent<LoadMap>();
  // When a loader is found that now holds a different boss, the wave is not this one's to end.
  // With no loader above the boss, the wave ends all the same.
  if (!loader || loader->clsBoss == boss) LevelRun::Of(boss->GetWorld()).isDone = true;
  boss->SetActive(false);
}

// Turns the kind names into item types, skipping names that FromName rejects, and asks the
// scheduler for one item from the whole set. Without a scheduler or a single valid kind, nothing
// drops.
void SchedulerDrop(Engine::World& world, const std::vector<std::string>& kinds, Engine::Vector3 position,
                   TypeBullet weapon) {
  EnemyManager* enemies = EnemyManager::Instance(world);
  if (!enemies) return;
  // On the stack: a boss's death drops a dozen, and the kinds lists of the boss files are short.
  constexpr size_t kInlineKinds = 32;
  std::array<TypeItem, kInlineKinds> inlineItems{};
  std::vector<TypeItem> longer;
  size_t count = 0;
  for (const std::string& name : kinds) {
    TypeItem kind{};
    if (!FromName(name, kind)) continue;
    if (count < kInlineKinds) {
      inlineItems[count++] = kind;
      continue;
    }
    // The 33rd valid kind moves the full inline array into the vector. From then on count stays at
    // 32, so each later kind is appended here and the vector holds the complete list.
    if (longer.empty()) longer.assign(inlineItems.begin(), inlineItems.end());
    longer.push_back(kind);
  }
  if (count == 0) return;
  const std::span<const TypeItem> items = longer.empty()
                                              ? std::span<const TypeItem>(inlineItems.data(), count)
                                              : std::span<const TypeItem>(longer);
  if (Item* item = enemies->InstanceItem(items)) item->Init(position, weapon);
}

}  // namespace

BossBehaviour::BossBehaviour() {
  Handle(Qelto::Message::InitBoss, &BossBehaviour::Init);
  // The lambda calls the virtual method when the message arrives, so the subclass's version runs
  // although it is registered in the base constructor.
  Handle(Qelto::Message::MoveDone, [this] { MoveDone(); });
  Handle(Qelto::Message::OnHit, [this](float damage) { OnHit(damage); });
  Handle(Qelto::Message::Move, [this] { Move(); });
}

BossBehaviour::~BossBehaviour() { *alive_ = false; }

// Shifts the zero direction by half a turn and wraps the result into (-180, 180]. fmod keeps the
// sign of its input, hence both corrections: 160 gives -20, 400 gives 220 and then -140, and 0
// gives -180 and then 180.
float BossBehaviour::ShotAngle(float bossDegrees) {
  float angle = std::fmod(bossDegrees - 180.0f, 360.0f);
  if (angle > 180.0f) angle -= 360.0f;
  if (angle <= -180.0f) angle += 360.0f;
  return angle;
}

void BossBehaviour::Awake() {
  Qelto::EventDispatcher::Instance(GetWorld())
      .RegisterListener(
          Qelto::EventID::Disable, [this](const std::any&) { Qelto::Extensions::HideObject(*transform); },
          gameObject);
}

void BossBehaviour::OnDisable() {
  CancelInvoke();
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Kill(*gameObject);
  StopPatterns();
}

void BossBehaviour::OnDestroy() { *alive_ = false; }

void BossBehaviour::Init() {
  if (coll) coll->SetEnabled(true);
  isDie = false;
  // Runs last, so a subclass can override the collider and isDie values set above.
  OnInit();
}

void BossBehaviour::Update() {
  if (!settings.keys) return;
  const auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!input) return;
  if (input->GetKeyDown(Engine::Key::Num1)) ShotControl(0);
  if (input->GetKeyDown(Engine::Key::Num2)) ShotControl(1);
}

void BossBehaviour::OnHit(float damage) {
  // Hits that land after death are ignored, so the drops and the death routine start once.
  if (isDie) return;
  if (settings.logsBombs && damage == kBombDamage) Engine::Log::Info("Bomb explode");
  Health = std::max(Health - damage, 0.0f);
  const float fraction = Fraction();
  SetBar(fraction);
  // Bonuses come before the death check, so the killing blow can still pay one.
  DropBonuses(fraction);
  if (Health <= 0.0f) Die();
}

// The bands between the thresholds pay in order, one bonus each: a bonus falls only when the
// health is in the band after the last one paid, so a hit that jumps over a band ends the
// bonuses for the rest of the fight.
void BossBehaviour::DropBonuses(float fraction) {
  const auto& at = settings.bonusAt;
  int band = -1;  // the last threshold the health has reached
  while (band + 1 < static_cast<int>(at.size()) && fraction <= at[static_cast<size_t>(band + 1)]) ++band;
  // With thresholds 0.75, 0.5 and 0.25, a fraction of 0.7 reaches band 0 and pays, leaving id at
  // 0. A drop to 0.2 then reaches band 2 while band 1 was due, so nothing falls. The scan stops at
  // the first threshold not reached, so the list must run from high to low.
  if (band < 0 || band != id + 1) return;
  ++id;
  const auto& weapons = settings.bonusWeapons;
  // The band already counts as paid here, even when there is no weapon to give.
  if (weapons.empty()) return;
  const int pick = GetWorld().Rng().Range(0, static_cast<int>(weapons.size()));
  RequestDrop(bonusKinds_, transform->Position(), weapons[static_cast<size_t>(pick)]);
}

void BossBehaviour::Die() {
  Health = 0.0f;
  isDie = true;
  if (coll) coll->SetEnabled(settings.colliderStays);
  // A wander already scheduled or sliding goes on; every attack it leads to checks the health.
  StopPatterns();
  if (GamePlay* presenter = GamePlay::Instance(GetWorld())) presenter->DisableItemEnemy();
  if (GamePlayManager* level = GamePlayManager::Instance(GetWorld()))
    level->ChangeState(StateGame::NEXTLEVEL);

  Engine::Random& rng = GetWorld().Rng();
  // The upper bound is exclusive: 30 and 45 give 30 to 44 drops.
  const int count = rng.Range(settings.dropMin, settings.dropMax);
  const Engine::Vector3 centre = transform->Position();
  for (int i = 0; i < count; ++i) {
    // Each axis is drawn on its own, so drops fill a square: with a scatter of 0.3, a corner lies
    // about 0.42 from the centre.
    const float dx = rng.Range(-settings.dropScatter, settings.dropScatter);
    const float dy = rng.Range(-settings.dropScatter, settings.dropScatter);
    RequestDrop(settings.dropKinds, centre + Engine::Vector3{dx, dy, 0.0f}, TypeBullet::Bullet1);
  }

  if (Eff) {
    Eff->gameObject->SetActive(true);
    Eff->Play();
  }
  GameManager::Instance(GetWorld()).StartRoutine(BossDeath(gameObject, alive_, settings.deathTime));
}

void BossBehaviour::SetBar(float fraction) {
  if (spriteHealth) spriteHealth->localScale = {fraction, 1.0f, 1.0f};
}

void BossBehaviour::FullBar() { SetBar(1.0f); }

float BossBehaviour::Draw(BossRange range) { return GetWorld().Rng().Range(range.min, range.max); }

// A whole-second draw rounds the range inwards, so it never leaves the configured limits: 1.5 to
// 4.2 becomes 2 to 4. The integer draw excludes its upper bound, hence high + 1.
float BossBehaviour::DrawFirstMove() {
  if (!settings.firstMoveWhole) return Draw(settings.firstMove);
  const int low = static_cast<int>(std::ceil(settings.firstMove.min));
  const int high = static_cast<int>(std::floor(settings.firstMove.max));
  return static_cast<float>(GetWorld().Rng().Range(low, high + 1));
}

// The call is made by name and reaches the Move handler registered in the constructor; OnDisable
// cancels it if it is still pending.
void BossBehaviour::ScheduleMove(float delay) { Invoke("Move", delay); }

void BossBehaviour::Wander() {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (!tweens) return;
  if (settings.cutsSlides) tweens->Kill(*gameObject);
  const Engine::Vector2 to{Draw(settings.wanderX), Draw(settings.wanderY)};
  const float duration = Draw(settings.wanderTime);
  // Attack waits for both the delay and the slide: a delay of 1 and a duration of 3 to 6 seconds
  // bring it 4 to 7 seconds after this call.
  tweens->Move(*gameObject, to,
               {.duration = duration, .delay = settings.wanderDelay, .onComplete = [this] { Attack(); }});
}

void BossBehaviour::RequestDrop(const std::vector<std::string>& kinds, Engine::Vector3 position,
                                TypeBullet weapon) {
  if (dropItem)
    dropItem(kinds, position, weapon);
  else
    SchedulerDrop(GetWorld(), kinds, position, weapon);
}

void BossBehaviour::SchedulerEgg(Engine::Vector3 position) {
  if (EnemyManager* enemies = EnemyManager::Instance(GetWorld())) enemies->InstanceBulletBoss1(position);
}
