#pragma once
#include <cstdint>

namespace Engine {

class TweenSystem;

// Names one tween. Copy it freely; once the tween has finished or been killed the handle
// reports it dead and Kill does nothing. A default handle names no tween. Valid for the
// life of the world that made it.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsAlive() const;
  void Kill() const;

 private:
  friend class TweenSystem;
  TweenHandle(TweenSystem* system, uint32_t slot, uint64_t id) : system_(system), slot_(slot), id_(id) {}

  TweenSystem* system_ = nullptr;
  uint32_t slot_ = 0;
  uint64_t id_ = 0;
};

}  // namespace Engine
