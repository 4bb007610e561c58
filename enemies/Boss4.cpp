/*
 * Cycles between Move with entry 0 and Attack with entry 1, and lets the base class's key handling
 * call ShotControl as well.
 */
#include "enemies/Boss4.h"

#include "platform/core/GameObject.h"
#include "platform/shots/ShotController.h"

Boss4::Boss4() : BossBehaviour({.keys = true}) {
  settings.dropKinds = {"Gold", "Silver", "ThitGa1", "ThitGa2"};
}

void Boss4::MoveDone() {
  id = -1;
  // This opening shot comes before the first wander is even scheduled.
  ShotControl(0);
  FullBar();
  ScheduleMove(DrawFirstMove());
}

void Boss4::Move() {
  ShotControl(0);
  Wander(false);
}

void Boss4::Attack() {
  ShotControl(1);
  ScheduleMove(Draw(settings.attackTime));
}

void Boss4::ShotControl(int index) { PatternShot(goShotList, index); }

void Boss4::StopPatterns() { StopShots(goShotList); }
