/*
 * Each frame the distance grows by speed times the world's delta time, and the object is put at
 * that distance along a shared path. Follow() checks its arguments before taking the path,
 * Update() advances it and Place() writes the transform. Place() reads path_ unchecked, so it may
 * run only while a path is set.
 */
#include "platform/paths/PathFollower.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"
#include "platform/core/World.h"
#include "platform/paths/PathLibrary.h"

namespace Engine {

bool PathFollower::Follow(const std::string& name, float speed, bool loop, bool faceDirection,
                          std::function<void()> onEnd) {
  // Runs before the checks, so a failed call also ends the path followed until now, without
  // calling its onEnd.
  Stop();
  auto who = [this] { return "PathFollower on \"" + gameObject->name + "\": "; };
  PathLibrary* library = GetWorld().GetSystem<PathLibrary>();
  if (!library) {
    Log::Error(who() + "the world has no PathLibrary to find path \"" + name + "\" in");
    return false;
  }
  if (!library->Has(name)) {
    Log::Error(who() + "unknown waypoint path \"" + name + "\"");
    return false;
  }
  // Negated so that NaN is refused too; zero is accepted.
  if (!(speed >= 0.0f)) {
    Log::Error(who() + "speed " + std::to_string(speed) + " for path \"" + name + "\" must not be negative");
    return false;
  }
  path_ = library->Get(name);
  onEnd_ = std::move(onEnd);
  speed_ = speed;
  loop_ = loop;
  faceDirection_ = faceDirection;
  Place();
  return true;
}

void PathFollower::Stop() {
  path_.reset();
  onEnd_ = {};
  distance_ = 0.0f;
}

void PathFollower::Update() {
  if (!path_) return;
  distance_ += speed_ * GetWorld().DeltaTime();
  const float length = path_->Length();
  if (loop_) {
    // Keeps the overshoot: with length 10, distance 10.5 becomes 0.5. Length 0 is skipped because
    // fmod would give NaN.
    if (length > 0.0f) distance_ = std::fmod(distance_, length);
  } else if (distance_ >= length) {
    distance_ = length;
    Place();
    // Cleared before the call, so that onEnd may start the next path.
    auto onEnd = std::move(onEnd_);
    path_.reset();
    if (onEnd) onEnd();
    return;
  }
  Place();
}

void PathFollower::Place() {
  Vector2 point = path_->PointAt(distance_);
  transform->SetPosition({point.x, point.y, transform->Position().z});
  if (faceDirection_) {
    Vector2 d = path_->DirectionAt(distance_);
    // Up is (-sin r, cos r) for a rotation r counter-clockwise.
    transform->SetRotation(PortableAtan2(-d.x, d.y) * kRadToDeg);
  }
}

}  // namespace Engine
