#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class Transform;
}

class BulletPet;

// A companion beside the ship that fires a light shot straight up every kFireInterval while
// it is enabled. Its shots are reused; the list grows only when all of them are in flight.
class Pet : public Engine::Component {
 public:
  static constexpr float kFireInterval = 0.12f;

  std::vector<BulletPet*> lsBulletPet;
  Engine::Transform* trnBulletPet = nullptr;  // parent of the shots
  std::string bulletPet;                      // template of a shot

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Routine InitBullet();
  BulletPet* IdleShot();
};
