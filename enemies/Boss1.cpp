/*
 * Fires entry 0 as a wander starts and entry 1 when Attack begins the standing phase, which then
 * schedules the next Move.
 */
#include "enemies/Boss1.h"

#include "platform/core/GameObject.h"
#include "platform/shots/ShotController.h"

Boss1::Boss1() : BossBehaviour({.logBomb = false, .keys = true}) {
  settings.firstMove = {0.0f, 4.0f};
  // Whole seconds over 0 to 4 make DrawFirstMove pick 0, 1, 2, 3 or 4.
  settings.firstMoveWhole = true;
  settings.wanderY = {-1.0f, 3.5f};
  settings.dropMin = 60;
  settings.dropMax = 80;
  settings.dropKinds = {"Gold", "Silver", "DuiGa"};
}

void Boss1::MoveDone() {
  FullBar();
  ScheduleMove(DrawFirstMove());
}

void Boss1::Move() {
  ShotControl(0);
  Wander(true);
}

void Boss1::Attack() {
  ShotControl(1);
  ScheduleMove(Draw(settings.attackTime));
}

void Boss1::ShotControl(int index) { PatternShot(goShotList, index); }

void Boss1::StopPatterns() { StopShots(goShotList); }
