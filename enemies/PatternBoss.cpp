/*
 * Runs a boss by switching between two shot patterns: Move starts pattern 0 and wanders, Attack
 * starts pattern 1 and schedules the next move after a drawn time. Both go through ShotControl,
 * which stops the pattern held in shotCtrl_ before it starts another.
 */
#include "enemies/PatternBoss.h"

#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/shots/ShotController.h"

void PatternBoss::MoveDone() {
  id = -1;
  FullBar();
  // A first move of no time sets off at once (its wander fires pattern 0), without a drawn
  // delay.
  if (settings.firstMove.max <= 0.0f) {
    Move();
    return;
  }
  if (settings.openingShot) ShotControl(0);
  ScheduleMove(DrawFirstMove());
}

void PatternBoss::Move() {
  ShotControl(0);
  Wander();
}

void PatternBoss::Attack() {
  ShotControl(1);
  ScheduleMove(Draw(settings.attackTime));
}

void PatternBoss::ShotControl(int index) {
  if (Health == 0.0f) return;
  if (shotCtrl_) shotCtrl_->StopShot();
  const auto slot = static_cast<size_t>(index);
  // An index without an entry gives null, so the call then only stops the old pattern.
  shotCtrl_ = index >= 0 && slot < lsShotList.size() ? lsShotList[slot] : nullptr;
  if (!shotCtrl_) return;
  if (settings.shots == BossShots::NWay) {
    const auto& angles = settings.attackAngles;
    // Only the standing pattern gets a drawn angle; pattern 0 keeps the centre angle it has.
    if (index == 1 && !angles.empty()) {
      const int pick = GetWorld().Rng().Range(0, static_cast<int>(angles.size()));
      shotCtrl_->SetCentreAngle(ShotAngle(angles[static_cast<size_t>(pick)]));
    }
  } else if (PlayerController* ship = PlayerController::Instance(GetWorld())) {
    shotCtrl_->SetTarget(ship->gameObject);
  }
  shotCtrl_->StartShot();
}

void PatternBoss::StopPatterns() {
  for (Engine::ShotController* shot : lsShotList)
    if (shot) shot->StopShot();
}
