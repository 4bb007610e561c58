#pragma once
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/shots/ShotBullet.h"

namespace Engine {

class GameObject;

// The container of every pattern bullet, put on one object of the scene. Its children are the
// bullets: the switched-off ones are free copies of their template (a copy carries its
// template's name; returned ones are moved to the front), the others are in flight, in the
// order they were taken.
// With a ShotLibrary in the world the pool registers itself there when it wakes, and the shot
// controllers fire into it.
class BulletPool : public Component {
 public:
  // A free copy of the template, or a new one (world.Instantiate(templateName, container)):
  // placed, launched, switched on and moved to the end of the sibling list. nullptr (and an
  // error) when the template is unknown.
  ShotBullet* Take(std::string_view templateName, Vector2 position, const BulletFlight& flight);
  // Makes ahead what a bullet built ahead (World::PrepareCopies) needs on its first take: its
  // ShotBullet, room for it on the bullet and a place among the pool's children. That take
  // then allocates nothing.
  void MakeRoomFor(GameObject& bullet);
  // Switches a bullet off and moves it to the front of its container.
  static void Return(GameObject& bullet);
  // Switches off every bullet in flight: the clean-up after a boss fight or a rocket blast.
  void ClearAll();

  size_t Size() const;         // every bullet the pool has made
  size_t ActiveCount() const;  // the bullets in flight

 protected:
  void Awake() override;

 private:
  std::vector<std::unique_ptr<ShotBullet>> spareShots_;
};

}  // namespace Engine
