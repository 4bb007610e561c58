#pragma once
#include "platform/core/Component.h"

// Lifts its UI object above the ad banner while one shows, so that what sits at the bottom
// of the screen (the in-level counters, the rocket button) is never hidden under an ad.
class BannerClearance : public Engine::Component {
 protected:
  void Awake() override;
  void Update() override;

 private:
  float baseY_ = 0.0f;
};
