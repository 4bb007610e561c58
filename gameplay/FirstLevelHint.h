#pragma once
#include "platform/core/Component.h"

namespace Engine {
class GameObject;
class UINode;
}  // namespace Engine

class PlayerController;

// How to play, over the first level of a fresh save: hold the ship to fly and fire, let go to
// slow time and use a rocket. It shows as play begins, with a finger under the ship, and goes
// at the first press on the ship, for good (stored "hint").
class FirstLevelHint : public Engine::Component {
 public:
  static constexpr float kFingerBelow = 0.9f;  // world units under the ship's centre
  static constexpr float kBob = 0.15f;         // world units the finger bobs
  static constexpr float kBobRate = 5.0f;      // radians a real second

  Engine::GameObject* overlay = nullptr;
  Engine::UINode* finger = nullptr;  // a child of the overlay
  PlayerController* ship = nullptr;

  // Whether this level of this save still owes the hint: level 1 of a save that has unlocked
  // nothing more, out of endless mode, and the hint never dismissed.
  static bool Due(Engine::World& world);
  bool Showing() const { return showing_; }

 protected:
  void OnDisable() override;
  void Update() override;

 private:
  void Hide();

  bool showing_ = false;
  float age_ = 0.0f;
};
