#pragma once
#include "platform/core/Component.h"

class PlayerController;

// A press area round the ship, wider than the collider that takes hits: on a phone the finger
// covers the ship it must press, so a press this near the ship holds it like a press on it.
// Its collider takes presses only, never contacts.
class ShipPressArea : public Engine::Component {
 public:
  PlayerController* ship = nullptr;

 protected:
  void OnPointerDown(const Engine::PointerEvent& event) override;
  void OnPointerUp(const Engine::PointerEvent& event) override;
};
