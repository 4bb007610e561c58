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
}  // namespace Engine

// What makes a blast, a kill and a hit read at a glance: a flash over the whole field, rings
// that spread from where it happened, and a short shake of the camera (which the player can
// switch off in the settings). Flashes and shakes run on real time, so slow motion does not
// drag them out, and stop while play is frozen; a bird's ring runs on game time with the bird.
class PlayFeedback : public Engine::Component {
 public:
  static constexpr float kShakeTime = 0.35f;
  static constexpr float kRocketShake = 0.28f;  // world units at the start
  static constexpr float kHitShake = 0.2f;
  // Rings made at the start: the most at once over every level and ten minutes of endless
  // play under the autopilot was 18; more are made if ever needed.
  static constexpr size_t kRingPool = 24;

  Engine::UIImage* flash = nullptr;     // over the field, under the HUD and panels
  Engine::GameObject* rings = nullptr;  // parent of the ring sprites, in the field
  std::string ringSprite = "shock_ring";
  int ringOrder = 40;

  // This world's one PlayFeedback, or nullptr.
  static PlayFeedback* Instance(Engine::World& world) {
    return Qelto::WorldRegistry::Find<PlayFeedback>(world);
  }

  // A rocket went off at `at`: white flash, a shock ring across the field, a shake.
  void RocketBlast(Engine::Vector2 at);
  // A bird died at `at`: a small ring in its colour.
  void BirdBurst(Engine::Vector2 at, Engine::Color color);
  // The ship was hit at `at`: red flash, a ring, a shake.
  void ShipHit(Engine::Vector2 at);

  // The parts, for the tests and the above.
  void Flash(Engine::Color color, float seconds);
  void Shake(float amplitude, float seconds);
  void Ring(Engine::Vector2 at, float size, float seconds, Engine::Color color, bool realTime);
  bool Shaking() const { return shakeLeft_ > 0.0f; }
  int RingsShown() const;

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
  void Stop();
  RingState& AddRing();

  std::vector<RingState> rings_;
  Engine::Color flashColor_;
  float flashTime_ = 0.0f;
  float flashLeft_ = 0.0f;
  float shakeAmplitude_ = 0.0f;
  float shakeTime_ = 0.0f;
  float shakeLeft_ = 0.0f;
};
