#pragma once
#include <vector>

#include "enemies/BossBehaviour.h"

// A pattern boss: one pattern while it wanders, another while it stands.
class Boss2 : public BossBehaviour {
 public:
  Boss2();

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
