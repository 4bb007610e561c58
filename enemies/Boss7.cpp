/*
 * Alternates a shot at the start of each wander with another in Attack, which schedules the next
 * Move.
 */
#include "enemies/Boss7.h"

#include "platform/shots/ShotController.h"

Boss7::Boss7() : BossBehaviour({}) {
  settings.firstMove = {0.0f, 0.0f};
  // Equal ends leave the draw one result, so each wander ends at height 2.
  settings.wanderY = {2.0f, 2.0f};
  settings.dropKinds = {"Gold", "Silver", "ThitGa1", "ThitGa2"};
}

void Boss7::MoveDone() {
  id = -1;
  FullBar();
  Move();
}

void Boss7::Move() {
  ShotControl(0);
  Wander(true);
}

void Boss7::Attack() {
  ShotControl(1);
  ScheduleMove(Draw(settings.attackTime));
}

void Boss7::ShotControl(int index) { NWayShot(lsShotList, index); }

void Boss7::StopPatterns() { StopShots(lsShotList); }
