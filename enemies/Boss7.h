#pragma once
#include <vector>

#include "enemies/BossBehaviour.h"

// An n-way boss that keeps to one height across the screen and cuts any slide short when the
// next one begins.
class Boss7 : public BossBehaviour {
 public:
  Boss7();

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
