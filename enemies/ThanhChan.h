#pragma once
#include <string>
#include <vector>

#include "enemies/Enemy.h"

namespace Engine {
class SpriteRenderer;
}

// The barrier: an ordinary enemy in its entry, attack and dive, with its own look and hits.
// It cracks at half health and drops nothing when destroyed.
class ThanhChan : public Enemy {
 public:
  static constexpr float kCrackedAt = 0.5f;  // fraction of MaxHealth

  std::vector<std::string> sprites;  // 0: intact, 1: cracked
  Engine::SpriteRenderer* spriteRender = nullptr;

  void OnHit(float damage) override;

 protected:
  void OnEnable() override;

 private:
  void Show(size_t index);
};
