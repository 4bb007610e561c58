#pragma once
#include "gameplay/MapData.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "shell/TypeBullet.h"

namespace Engine {
class GameObject;
class ParticleEmitter;
}  // namespace Engine

// A meteor of a meteor wave: appears above the screen, falls along a straight line (down, or
// diagonally from either side), and is either shot (explodes, gives score, drops its weapon
// bonus) or falls out at the bottom. Either way it rests 2 s, still counting as present,
// before it returns to the meteor container's pool.
class ThienThach : public Engine::Component {
 public:
  static constexpr float kStep = 0.02f;       // game seconds between movement steps
  static constexpr float kStepFactor = 0.1f;  // distance per step = speed * 0.1
  static constexpr float kOutY = -7.0f;
  static constexpr float kRestTime = 2.0f;
  static constexpr float kRocketDamage = 7.0f;  // the rocket blast's damage breaks any meteor
  static constexpr float kRocketMeteorDamage = 100.0f;
  static constexpr int kScoreBonus = 3;  // score = kind number + 3

  ThienThach();

  Engine::ParticleEmitter* effExplode = nullptr;
  Engine::GameObject* goBody = nullptr;
  Engine::Vector3 target;
  float speed = 1.0f;
  TypeBullet idBonus = TypeBullet::None;
  float HP = 0.0f;
  int id = 0;
  Engine::Vector3 arrow;

  void Init(const Qelto::InfoEnemy& cell);
  void OnHit(float damage);
  // The unit direction of flight for a wave's idThienThach.
  static Engine::Vector3 Direction(int idThienThach);

 protected:
  void Awake() override;

 private:
  void Step();
  void StartDisable(bool explode);
  Engine::Routine DisableRoutine(bool explode);

  Engine::RoutineHandle disable_;
};
