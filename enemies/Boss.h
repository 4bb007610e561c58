#pragma once
#include <functional>

#include "enemies/BossBehaviour.h"

// The egg boss: instead of shot patterns it bobs and lays volleys of falling eggs. Every fight
// starts at its data's full health.
class Boss : public BossBehaviour {
 public:
  // Lays one egg at the position. Empty: the attack scheduler's egg (EnemyManager).
  std::function<void(Engine::Vector3 position)> layEgg;

  // One egg near the boss, unless it is beaten, hidden, or the loading screen is up.
  void Shot();

 protected:
  void OnInit() override;
  void MoveDone() override;
  void Move() override;
  void Attack() override;
  // A volley, whatever the index: bob up and down, an egg after every bob.
  void ShotControl(int index) override;

 private:
  void Bob(int step, float baseY);
  bool LoadingShown() const;
};
