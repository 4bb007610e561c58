/*
 * Alternates wandering under entry 0 with standing under entry 1, each Attack scheduling the Move
 * that follows it.
 */
#include "enemies/Boss3.h"

#include "platform/core/GameObject.h"
#include "platform/shots/ShotController.h"

Boss3::Boss3() : BossBehaviour({.collStaysOnDeath = true}) {
  settings.dropKinds = {"Gold", "Silver", "ThitGa1", "ThitGa2"};
}

void Boss3::MoveDone() {
  id = -1;
  ShotControl(0);
  FullBar();
  ScheduleMove(DrawFirstMove());
}

void Boss3::Move() {
  ShotControl(0);
  Wander(false);
}

void Boss3::Attack() {
  ShotControl(1);
  ScheduleMove(Draw(settings.attackTime));
}

void Boss3::ShotControl(int index) { PatternShot(goShotList, index); }

// Die calls this after cancelling the pending Move and killing the slide.
void Boss3::StopPatterns() { StopShots(goShotList); }
