#pragma once
#include <vector>

#include "platform/core/Vector.h"

namespace Engine {

// A route through the play field, walked by distance. Curved routes are a centripetal
// Catmull-Rom curve through their points (it never loops or overshoots between close
// points), sampled to a polyline once.
class WaypointPath {
 public:
  explicit WaypointPath(std::vector<Vector2> points, bool curved = false);

  const std::vector<Vector2>& Points() const { return points_; }  // the polyline walked
  float Length() const { return distances_.empty() ? 0.0f : distances_.back(); }
  Vector2 Start() const { return points_.empty() ? Vector2{} : points_.front(); }
  Vector2 End() const { return points_.empty() ? Vector2{} : points_.back(); }
  // The point `distance` along the path (clamped to 0..Length).
  Vector2 PointAt(float distance) const;
  // The unit direction of travel there; straight up for a path without length.
  Vector2 DirectionAt(float distance) const;

 private:
  size_t SegmentAt(float distance) const;

  std::vector<Vector2> points_;
  std::vector<float> distances_;  // from the start to each point
};

}  // namespace Engine
