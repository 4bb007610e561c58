/*
 * Alternates n-way shots between wandering and standing, with Attack scheduling each later Move.
 */
#include "enemies/Boss6.h"

#include "platform/shots/ShotController.h"

Boss6::Boss6() : BossBehaviour({}) {
  settings.firstMove = {0.0f, 0.0f};
  settings.dropKinds = {"Gold", "Silver", "ThitGa1", "ThitGa2"};
}

void Boss6::MoveDone() {
  id = -1;
  FullBar();
  // A direct call, not a scheduled one: the first shot fires within MoveDone itself.
  Move();
}

void Boss6::Move() {
  ShotControl(0);
  Wander(false);
}

void Boss6::Attack() {
  ShotControl(1);
  ScheduleMove(Draw(settings.attackTime));
}

void Boss6::ShotControl(int index) { NWayShot(lsShotList, index); }

void Boss6::StopPatterns() { StopShots(lsShotList); }
