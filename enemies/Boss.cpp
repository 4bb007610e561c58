/*
 * Runs the egg boss's loop: MoveDone opens the fight with a volley, a delayed Move slides the
 * boss, and the end of the slide calls Attack, which lays another volley and schedules the next
 * Move. A volley is a chain of tweens, each laying an egg as it ends and starting the next. Once
 * the boss is beaten or hidden, Attack returns before it schedules, so the loop ends there.
 */
#include "enemies/Boss.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"

void Boss::OnInit() { Health = MaxHealth = settings.health; }

void Boss::MoveDone() {
  ShotControl(0);
  FullBar();
  ScheduleMove(DrawFirstMove());
}

void Boss::Move() { Wander(); }

void Boss::Attack() {
  if (Health <= 0.0f || !gameObject->ActiveInHierarchy()) return;
  ShotControl(0);
  ScheduleMove(Draw(settings.attackTime));
}

void Boss::ShotControl(int) { Bob(0, transform->localPosition.y); }

// Step k goes up when k is even and back down when it is odd, so an odd count of steps ends
// one bob above the start.
void Boss::Bob(int step, float baseY) {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (!tweens || step >= settings.eggSteps) return;
  const float to = step % 2 == 0 ? baseY + settings.eggBob : baseY;
  // baseY is handed on unchanged, so bobs do not add up: from 2.0 with eggBob 0.3 the steps end at
  // 2.3, 2.0, 2.3. The next bob follows even when Shot lays nothing.
  tweens->LocalMoveY(*gameObject, to, {.duration = settings.eggStepTime, .onComplete = [this, step, baseY] {
                                         Shot();
                                         Bob(step + 1, baseY);
                                       }});
}

void Boss::Shot() {
  if (Health <= 0.0f || !gameObject->ActiveInHierarchy() || LoadingShown()) return;
  Engine::Random& rng = GetWorld().Rng();
  const float dx = rng.Range(-settings.eggScatter, settings.eggScatter);
  const float dy = rng.Range(-settings.eggScatter, settings.eggScatter);
  const Engine::Vector3 at = transform->Position() + Engine::Vector3{dx, dy, 0.0f};
  if (layEgg)
    layEgg(at);
  else
    SchedulerEgg(at);
}

bool Boss::LoadingShown() const {
  const GameManager* manager = GameManager::Registered(GetWorld());
  return manager && manager->loadManager && manager->loadManager->gameObject->ActiveSelf();
}
