#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/paths/WaypointPath.h"

namespace Engine {

// Moves its object's world position along a named path of the world's PathLibrary, at a
// speed in units per game second, once or looping.
class PathFollower : public Component {
 public:
  // Puts the object at the path's start and follows it from the next frame. faceDirection
  // turns the object so that its local up (+y) points along the travel. At the end of a
  // one-shot path the object stops there and onEnd is called once (it may start another
  // path). An unknown path is an error and leaves the object where it is, not following.
  bool Follow(const std::string& name, float speed, bool loop, bool faceDirection,
              std::function<void()> onEnd = {});
  void Stop();
  bool IsFollowing() const { return path_ != nullptr; }
  float Distance() const { return distance_; }  // travelled along the current lap

 protected:
  void Update() override;

 private:
  void Place();

  std::shared_ptr<const WaypointPath> path_;
  std::function<void()> onEnd_;
  float speed_ = 0.0f;
  float distance_ = 0.0f;
  bool loop_ = false;
  bool faceDirection_ = false;
};

}  // namespace Engine
