/*
 * Turns a JSON document into named, immutable paths and hands them out by name. Load() reads the
 * resource and passes it to LoadFrom(), which gathers errors over the whole document, keeps the
 * entries that raised none and logs the errors at the end. Lookups share ownership of the stored
 * path.
 */
#include "platform/paths/PathLibrary.h"

#include <cmath>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace Engine {

namespace {
// Far beyond the play field (x within 3.6, y within 6.4) but catches pixel values typed
// where units belong.
constexpr float kFieldLimit = 20.0f;
}  // namespace

bool PathLibrary::Load(std::string_view resource) {
  Loaded<nlohmann::json> document = Resources::LoadJson(resource);
  if (!document) {
    // A failed read also drops the earlier paths, just as LoadFrom() does on entry.
    paths_.clear();
    return false;
  }
  return LoadFrom(*document, document.file);
}

bool PathLibrary::LoadFrom(const nlohmann::json& document, const std::string& file) {
  paths_.clear();
  std::vector<std::string> errors;
  JsonReader root(document, file, errors);
  root.Fields({"paths"});
  JsonReader list = root.Array("paths");
  for (size_t i = 0; i < list.Size(); ++i) {
    // Errors added beyond this count belong to this entry, and one is enough to leave it out.
    size_t errorsBefore = errors.size();
    std::string name = list[i].String("name");
    JsonReader entry = name.empty() ? list[i] : list[i].Labelled("paths[\"" + name + "\"]");
    // Has() sees only stored paths, so the first good entry of a name stays and later ones are
    // refused.
    if (!name.empty() && Has(name)) entry.Error("a second path of this name");
    entry.Fields({"name", "curved", "points"});
    bool curved = entry.OptionalBool("curved", false);
    JsonReader points = entry.Array("points");
    std::vector<Vector2> waypoints;
    for (size_t p = 0; p < points.Size(); ++p) {
      const size_t pointErrorsBefore = errors.size();
      const Vector2 point = points[p].AsPair({});
      if (errors.size() != pointErrorsBefore) continue;
      waypoints.push_back(point);
      if (std::abs(point.x) > kFieldLimit || std::abs(point.y) > kFieldLimit)
        points[p].Error("lies far outside the play field (units, not pixels)");
    }
    WaypointPath path(std::move(waypoints), curved);
    // Checked only when nothing else failed, so one bad point does not raise a second error here.
    // Points (1, 2), (1, 2) collapse to one and give length 0.
    if (errors.size() == errorsBefore && points.IsPresent() && path.Length() <= 0.0f)
      entry.FieldError("points", "needs two different points");
    if (errors.size() == errorsBefore)
      paths_.emplace(std::move(name), std::make_shared<const WaypointPath>(std::move(path)));
  }
  for (const std::string& error : errors) Log::Error(error);
  return errors.empty();
}

void PathLibrary::Add(std::string name, WaypointPath path) {
  // Unlike a duplicate in a file, a second Add() of a name replaces the first; followers holding
  // the old path keep it.
  paths_.insert_or_assign(std::move(name), std::make_shared<const WaypointPath>(std::move(path)));
}

std::shared_ptr<const WaypointPath> PathLibrary::Get(std::string_view name) const {
  auto it = paths_.find(name);
  if (it != paths_.end()) return it->second;
  Log::Error("Unknown waypoint path \"" + std::string(name) + "\"");
  return nullptr;
}

Vector2 PathLibrary::StartPoint(std::string_view name) const {
  auto path = Get(name);
  return path ? path->Start() : Vector2{};
}

std::vector<std::string> PathLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : paths_) names.push_back(entry.first);
  return names;
}

}  // namespace Engine
