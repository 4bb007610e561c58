#pragma once
#include <vector>

#include "enemies/BossBehaviour.h"

// An n-way boss: it sets off at once, fires one n-way shot as each wander starts and one
// aimed at a drawn angle around straight down while it stands.
class Boss6 : public BossBehaviour {
 public:
  Boss6();

  // N-way shots: entry 0 fires as a wander starts, entry 1 while standing.
  std::vector<Engine::ShotController*> lsShotList;
  Engine::Transform* trnSpam = nullptr;

 protected:
  void MoveDone() override;
  void Move() override;
  void Attack() override;
  void ShotControl(int index) override;
  void StopPatterns() override;
};
