#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace Engine {
class Collider;
class GameObject;
class ParticleEmitter;
}  // namespace Engine

// The screen-clearing bomb: flies to the middle of the field on real time (standing still
// while play is frozen), then every enemy on screen takes kDamage and the enemy bombs and
// missiles on screen are wiped out. Rockets and their small blasts are pooled beside the
// ship's: kLifetime after going off the rocket switches off until the next one is fired.
class Rocket : public Engine::Component {
 public:
  static constexpr float kFlightTime = 0.3f;  // real seconds: slow motion does not slow it
  static constexpr float kDamage = 7.0f;
  static constexpr Engine::Vector2 kBlastSize{7.2f, 12.8f};  // the play field, centred on the origin
  static constexpr float kLifetime = 4.0f;                   // after going off, for the explosion to play out
  static constexpr float kSmallBlastTime = 1.0f;
  static constexpr size_t kFoundRoom = 512;

  Engine::ParticleEmitter* goEff1 = nullptr;  // flight trail
  Engine::ParticleEmitter* goEff = nullptr;   // explosion
  std::string goEff3;                         // template of the small blast on every enemy and cleared shot

  // Starts the flight from where the rocket was placed.
  void Init();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void GoOff();
  void SmallBlast(Engine::Vector3 position);
  // The enemy bomb, shot or missile that owns the collider's object, or nullptr.
  static Engine::GameObject* ClearShot(Engine::GameObject& object);

  Engine::Vector3 flightStart_;
  float flown_ = 0.0f;
  bool flying_ = false;
  float parkIn_ = 0.0f;                   // game seconds until it switches off, after going off
  std::vector<Engine::Collider*> found_;  // kept from blast to blast
};
