#pragma once
#include <functional>

#include "enemies/BossBehaviour.h"
#include "enemies/TypeBoss.h"

// The egg boss: instead of shot patterns it bobs and lays volleys of falling eggs, and it
// drops a weapon bonus each time its health passes a threshold. Starts every fight at 1500.
class Boss : public BossBehaviour {
 public:
  static constexpr float kStartHealth = 1500.0f;

  Boss();

  Qelto::TypeBoss typeBoss = Qelto::TypeBoss::Boss1;  // which boss template carries it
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
  void StopPatterns() override {}

 private:
  void Bob(int step, float baseY);
  bool LoadingShown() const;
};
