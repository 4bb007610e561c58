/*
 * Runs one pooled meteor from its launch by message to its return to the pool. Init starts a
 * repeating Step that moves it; a deadly hit or leaving at the bottom leads to StartDisable, which
 * ends the stepping and starts the rest. HP, the "Step" timer and the disable_ handle carry the
 * state between these, and a new launch or the Disable event stops both the timer and the routine.
 */
#include "enemies/ThienThach.h"

#include "enemies/EnemyManager.h"
#include "enemies/LoadMap.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayFeedback.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/MessageNames.h"

ThienThach::ThienThach() {
  Handle(Qelto::Message::InitMeteor, [this](const Qelto::InfoEnemy& cell) { Init(cell); });
  Handle(Qelto::Message::SetBonus, [this](TypeBullet t) { idBonus = t; });
  Handle(Qelto::Message::OnHit, [this](float damage) { OnHit(damage); });
}

void ThienThach::Awake() {
  Qelto::EventDispatcherExtension::RegisterListener(*this, Qelto::EventID::Disable, [this](const std::any&) {
    if (disable_) StopRoutine(disable_);
    CancelInvoke("Step");
    Qelto::Extensions::HideObject(*transform);
  });
}

// Normalizing makes a diagonal meteor cover the same distance per step as a falling one: (3, -6.4)
// becomes about (0.42, -0.91).
Engine::Vector3 ThienThach::Direction(int idThienThach) {
  const Engine::Vector2 way = idThienThach == Qelto::kMeteorsDown        ? Engine::Vector2{0, -1}
                              : idThienThach == Qelto::kMeteorsFromRight ? Engine::Vector2{-3, -6.4f}
                                                                         : Engine::Vector2{3, -6.4f};
  return way.Normalized();
}

void ThienThach::Init(const Qelto::InfoEnemy& cell) {
  arrow = Direction(LevelRun::Of(GetWorld()).infoMap.idThienThach);
  target = LevelRun::Of(GetWorld()).infoMap.posStart;
  if (goBody) goBody->SetActive(true);
  if (effExplode) effExplode->gameObject->SetActive(false);
  id = static_cast<int>(cell.Type);
  speed = LevelRun::Of(GetWorld()).infoMap.Speed;
  HP = static_cast<float>(cell.Health);
  // A reused meteor may still have a rest or a timer running; left alone, the old rest would hide
  // it in mid-flight and a second timer could move it twice as fast.
  if (disable_) StopRoutine(disable_);
  CancelInvoke("Step");
  InvokeRepeating("Step", 0.0f, kStep, [this] { Step(); });
}

// At speed 1 a step is 0.1 units every 0.02 s, or 5 units a second. Outside PLAY the meteor stands
// still.
void ThienThach::Step() {
  if (LevelRun::Of(GetWorld()).state == StateGame::PLAY)
    transform->localPosition += arrow * (kStepFactor * speed);
  if (transform->Position().y <= kOutY) StartDisable(false);
}

void ThienThach::OnHit(float damage) {
  // Destroyed meteors hold exactly 0, set below, so further hits cannot score or drop an item
  // twice.
  if (HP == 0.0f) return;
  HP -= damage == kRocketDamage ? kRocketMeteorDamage : damage;
  if (HP > 0.0f) return;
  HP = 0.0f;
  if (GamePlayManager* level = GamePlayManager::Instance(GetWorld())) {
    level->SetScore(id + kScoreBonus);
    if (PlayFeedback* feedback = PlayFeedback::Instance(GetWorld()))
      feedback->ScoreNumber(transform->Position(), id + kScoreBonus);
  }
  StartDisable(true);
  if (EnemyManager* enemies = EnemyManager::Instance(GetWorld()))
    if (Item* item = enemies->InstanceItem({TypeItem::BonusBullet}))
      item->Init(transform->Position(), idBonus);
}

void ThienThach::StartDisable(bool explode) {
  // Stepping must end first: below kOutY each step would call this again and restart the rest
  // before it could finish.
  CancelInvoke("Step");
  if (disable_) StopRoutine(disable_);
  disable_ = StartRoutine(DisableRoutine(explode));
}

Engine::Routine ThienThach::DisableRoutine(bool explode) {
  if (goBody) goBody->SetActive(false);
  if (effExplode) {
    effExplode->gameObject->SetActive(explode);
    if (explode) effExplode->Play();
  }
  co_await Engine::Wait(kRestTime);
  if (goBody) goBody->transform.localPosition = {};
  if (effExplode) effExplode->gameObject->SetActive(false);
  // Cleared before hiding, so the next Init finds no finished routine to stop.
  disable_ = {};
  // First among its siblings, where the loader's pool scan finds it.
  Qelto::Extensions::HideObject(*transform);
}
