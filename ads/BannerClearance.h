#pragma once
#include "platform/core/Component.h"

// Lifts its object above the ad banner while one shows, so that what sits at the bottom of
// the screen (the in-level counters, the rocket button and its anchor) is never under an ad.
class BannerClearance : public Engine::Component {
 public:
  // Units of the object's local position per canvas unit: 1 for a UI node; for an object of
  // the play field (the rocket button's anchor), the camera's world units per canvas unit.
  float unitsPerCanvas = 1.0f;

 protected:
  void Awake() override;
  void Update() override;

 private:
  float baseY_ = 0.0f;
};
