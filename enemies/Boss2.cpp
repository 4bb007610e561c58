/*
 * Opens the fight with entry 0, fires it again as each wander starts, and fires entry 1 in Attack,
 * which schedules the next Move.
 */
#include "enemies/Boss2.h"

#include "platform/core/GameObject.h"
#include "platform/shots/ShotController.h"

Boss2::Boss2() : BossBehaviour({}) { settings.dropKinds = {"Gold", "Silver", "DuiGa", "ThitGa1", "ThitGa2"}; }

void Boss2::MoveDone() {
  // DropBonuses counts from here, so its first threshold is due again.
  id = -1;
  ShotControl(0);
  FullBar();
  ScheduleMove(DrawFirstMove());
}

void Boss2::Move() {
  ShotControl(0);
  Wander(false);
}

void Boss2::Attack() {
  ShotControl(1);
  ScheduleMove(Draw(settings.attackTime));
}

void Boss2::ShotControl(int index) { PatternShot(goShotList, index); }

void Boss2::StopPatterns() { StopShots(goShotList); }
