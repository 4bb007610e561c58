#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/render/Color.h"
#include "shell/WorldRegistry.h"

namespace Engine {
class GameObject;
class SpriteRenderer;
class UIImage;
class UIText;
}  // namespace Engine

// What makes a blast, a kill and a hit read at a glance: a flash over the whole field, rings
// that spread from where it happened, a short shake of the camera (which the player can
// switch off in the settings), and the score a pickup adds, rising from where it was caught.
// Flashes, shakes and numbers run on real time, so slow motion does not drag them out, and
// stop while play is frozen; a bird's rings run on game time with the bird.
class PlayFeedback : public Engine::Component {
 public:
  static constexpr float kShakeTime = 0.35f;
  static constexpr float kRocketShake = 0.28f;  // world units at the start
  static constexpr float kHitShake = 0.2f;
  // Rings made at the start: twice the 24 that one ring a kill needed (the most at once over
  // every level and ten minutes of endless play was 18), now that a kill shows two; more are
  // made if ever needed.
  static constexpr size_t kRingPool = 48;
  static constexpr size_t kNumberPool = 12;
  static constexpr float kNumberTime = 0.8f;   // real seconds a number shows
  static constexpr float kNumberRise = 60.0f;  // canvas units it rises meanwhile

  Engine::UIImage* flash = nullptr;     // over the field, under the HUD and panels
  Engine::GameObject* rings = nullptr;  // parent of the ring sprites, in the field
  // Parent of the score numbers: a UI node over the field, under the HUD.
  Engine::GameObject* numbers = nullptr;
  std::string ringSprite = "shock_ring";
  int ringOrder = 40;

  // This world's one PlayFeedback, or nullptr.
  static PlayFeedback* Instance(Engine::World& world) {
    return Qelto::WorldRegistry::Find<PlayFeedback>(world);
  }

  // A rocket went off at `at`: white flash, a shock ring across the field, a shake.
  void RocketBlast(Engine::Vector2 at);
  // A bird died at `at`: a ring in its colour round a quick white one, larger than a hit's.
  void BirdBurst(Engine::Vector2 at, Engine::Color color);
  // A pickup at `at` added `amount` to the score: "+amount" rises from there and fades.
  void ScoreNumber(Engine::Vector2 at, int amount);
  // The ship was hit at `at`: red flash, a ring, a shake.
  void ShipHit(Engine::Vector2 at);

  // The parts, for the tests and the above.
  void Flash(Engine::Color color, float seconds);
  void Shake(float amplitude, float seconds);
  void Ring(Engine::Vector2 at, float size, float seconds, Engine::Color color, bool realTime);
  bool Shaking() const { return shakeLeft_ > 0.0f; }
  int RingsShown() const;
  // The numbers showing, for the tests: their texts.
  std::vector<std::string> NumbersShown() const;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct RingState {
    Engine::GameObject* object = nullptr;
    Engine::SpriteRenderer* sprite = nullptr;
    float age = 0.0f;
    float seconds = 0.0f;
    float size = 0.0f;
    Engine::Color color;
    bool realTime = false;
  };
  struct NumberState {
    Engine::UIText* label = nullptr;
    Engine::Vector2 at;  // canvas point it rose from
    float left = 0.0f;
  };
  void Stop();
  RingState& AddRing();
  void MoveNumbers(float real);

  std::vector<RingState> rings_;
  std::vector<NumberState> numbers_;
  size_t nextNumber_ = 0;
  Engine::Color flashColor_;
  float flashTime_ = 0.0f;
  float flashLeft_ = 0.0f;
  float shakeAmplitude_ = 0.0f;
  float shakeTime_ = 0.0f;
  float shakeLeft_ = 0.0f;
};
