#pragma once
#include <vector>

#include "enemies/BossBehaviour.h"
#include "enemies/TypeBoss.h"

// The first pattern boss: it enters silent, fires its wander pattern from the first slide on,
// drops twice the usual riches, and answers keys 1 and 2.
class Boss1 : public BossBehaviour {
 public:
  Boss1();

  // Objects carrying one shot controller each: entry 0 fires while wandering, entry 1 while
  // standing.
  std::vector<Engine::GameObject*> goShotList;
  Engine::Transform* trnSpam = nullptr;
  Qelto::TypeBoss typeBoss = Qelto::TypeBoss::Boss1;  // which boss template carries it

 protected:
  void MoveDone() override;
  void Move() override;
  void Attack() override;
  void ShotControl(int index) override;
  void StopPatterns() override;
};
