#pragma once
#include <vector>

#include "enemies/BossBehaviour.h"

// A pattern boss whose hit collider stays on through its explosion; it drops coins and meat.
class Boss3 : public BossBehaviour {
 public:
  Boss3();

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
