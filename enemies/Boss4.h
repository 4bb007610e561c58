#pragma once
#include <vector>

#include "enemies/BossBehaviour.h"

// A pattern boss that also answers keys 1 and 2 (fire pattern 0 or 1 by hand).
class Boss4 : public BossBehaviour {
 public:
  Boss4();

  // Objects carrying one shot controller each: entry 0 fires while wandering, entry 1 while
  // standing.
  std::vector<Engine::GameObject*> goShotList;
  Engine::Transform* trnSpam = nullptr;

 protected:
  void MoveDone() override;
  void Move() override;
  void Attack() override;
  void ShotControl(int index) override;
  void StopPatterns() override;
};
