#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/System.h"
#include "platform/paths/WaypointPath.h"

namespace Engine {

// The named waypoint paths of the game, as a world service:
//   world.AddSystem<PathLibrary>()->Load();           // data/paths.json
//   GetWorld().GetSystem<PathLibrary>()->StartPoint("SwoopLeft");
// File format:
//   {"paths": [{"name": "SwoopLeft", "curved": true, "points": [[-4.2, 7], [0, 2], ...]}, ...]}
// Points are in play-field units; "curved" (default false) runs a smooth curve through them.
class PathLibrary : public System {
 public:
  // Replaces the loaded paths with those of a resource. A path with a problem is left out;
  // every problem is logged with the file and the path's name. True when all were good.
  bool Load(std::string_view resource = "paths");
  bool LoadFrom(const nlohmann::json& document, const std::string& file);
  void Add(std::string name, WaypointPath path);

  bool Has(std::string_view name) const { return paths_.find(name) != paths_.end(); }
  // nullptr, and an error, when there is no such path. Shared so that a follower keeps its
  // path even if the library is reloaded.
  std::shared_ptr<const WaypointPath> Get(std::string_view name) const;
  // The first point of the path; (0, 0) and an error when there is no such path.
  Vector2 StartPoint(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::shared_ptr<const WaypointPath>, std::less<>> paths_;
};

}  // namespace Engine
