#pragma once
#include <vector>

#include "enemies/BossBehaviour.h"

namespace Engine {
class ShotController;
}

// The boss of shot patterns: one pattern fires while it wanders, the other while it stands.
// Every difference between the pattern bosses (shot style, opening shot, drops, movement,
// keys, the bomb log line) is a setting of data/Bosses.json.
class PatternBoss : public BossBehaviour {
 public:
  // Entry 0 fires while the boss wanders, entry 1 while it stands.
  std::vector<Engine::ShotController*> lsShotList;

 protected:
  void MoveDone() override;
  void Move() override;
  void Attack() override;
  void ShotControl(int index) override;
  void StopPatterns() override;

 private:
  Engine::ShotController* shotCtrl_ = nullptr;  // the pattern firing now, or none
};
