/*
 * Starts with entry 0 while the first Move is pending, then alternates it with entry 1 as Move and
 * Attack follow each other.
 */
#include "enemies/Boss5.h"

#include "platform/core/GameObject.h"
#include "platform/shots/ShotController.h"

Boss5::Boss5() : BossBehaviour({}) { settings.dropKinds = {"Gold", "Silver", "ThitGa1", "ThitGa2"}; }

void Boss5::MoveDone() {
  id = -1;
  ShotControl(0);
  // Only the bar is refilled here; Health keeps its value.
  FullBar();
  ScheduleMove(DrawFirstMove());
}

void Boss5::Move() {
  ShotControl(0);
  Wander(false);
}

void Boss5::Attack() {
  ShotControl(1);
  ScheduleMove(Draw(settings.attackTime));
}

void Boss5::ShotControl(int index) { PatternShot(goShotList, index); }

void Boss5::StopPatterns() { StopShots(goShotList); }
