#pragma once
#include "platform/core/Component.h"

namespace Engine {
class ParticleEmitter;
}

// A pooled one-shot effect: each time it is switched on its particles start afresh, and
// `seconds` of game time later it switches itself off again, ready to be taken once more.
class PooledEffect : public Engine::Component {
 public:
  float seconds = 1.0f;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float left_ = 0.0f;
};
