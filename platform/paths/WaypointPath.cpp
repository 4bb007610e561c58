#include "platform/paths/WaypointPath.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr int kSamplesPerSegment = 16;

// The point at t (in t1..t2) on the centripetal Catmull-Rom segment from p1 to p2
// (Barry and Goldman's form; the knot spacing is the square root of the chord length).
Vector2 CatmullRom(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float u) {
  float t0 = 0.0f;
  float t1 = t0 + std::sqrt(Vector2::Distance(p0, p1));
  float t2 = t1 + std::sqrt(Vector2::Distance(p1, p2));
  float t3 = t2 + std::sqrt(Vector2::Distance(p2, p3));
  float t = t1 + (t2 - t1) * u;
  auto mix = [](Vector2 a, Vector2 b, float ta, float tb, float tt) {
    return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta));
  };
  Vector2 a1 = mix(p0, p1, t0, t1, t);
  Vector2 a2 = mix(p1, p2, t1, t2, t);
  Vector2 a3 = mix(p2, p3, t2, t3, t);
  Vector2 b1 = mix(a1, a2, t0, t2, t);
  Vector2 b2 = mix(a2, a3, t1, t3, t);
  return mix(b1, b2, t1, t2, t);
}

std::vector<Vector2> SampleCurve(const std::vector<Vector2>& p) {
  const size_t n = p.size();
  // A closed route continues smoothly through its start; an open one runs straight out.
  const bool closed = n >= 4 && p.front() == p.back();
  Vector2 before = closed ? p[n - 2] : p[0] * 2.0f - p[1];
  Vector2 after = closed ? p[1] : p[n - 1] * 2.0f - p[n - 2];
  std::vector<Vector2> out;
  out.reserve((n - 1) * kSamplesPerSegment + 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    Vector2 p0 = i == 0 ? before : p[i - 1];
    Vector2 p3 = i + 2 < n ? p[i + 2] : after;
    out.push_back(p[i]);
    for (int s = 1; s < kSamplesPerSegment; ++s)
      out.push_back(CatmullRom(p0, p[i], p[i + 1], p3, static_cast<float>(s) / kSamplesPerSegment));
  }
  out.push_back(p.back());
  return out;
}

}  // namespace

WaypointPath::WaypointPath(std::vector<Vector2> points, bool curved) {
  // Repeated points give zero-length segments: no direction, and a division by zero in the curve.
  points.erase(std::unique(points.begin(), points.end()), points.end());
  points_ = curved && points.size() >= 3 ? SampleCurve(points) : std::move(points);
  distances_.reserve(points_.size());
  float total = 0.0f;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) total += Vector2::Distance(points_[i - 1], points_[i]);
    distances_.push_back(total);
  }
}

size_t WaypointPath::SegmentAt(float distance) const {
  auto it = std::upper_bound(distances_.begin(), distances_.end(), distance);
  size_t next = static_cast<size_t>(it - distances_.begin());
  return std::clamp<size_t>(next, 1, points_.size() - 1) - 1;
}

Vector2 WaypointPath::PointAt(float distance) const {
  if (points_.size() < 2) return Start();
  distance = std::clamp(distance, 0.0f, Length());
  size_t i = SegmentAt(distance);
  float span = distances_[i + 1] - distances_[i];
  return Vector2::Lerp(points_[i], points_[i + 1], span > 0.0f ? (distance - distances_[i]) / span : 0.0f);
}

Vector2 WaypointPath::DirectionAt(float distance) const {
  if (points_.size() < 2) return {0.0f, 1.0f};
  size_t i = SegmentAt(std::clamp(distance, 0.0f, Length()));
  return (points_[i + 1] - points_[i]).Normalized();
}

}  // namespace Engine
