/*
 * Keeps the patterns in a map by name, where a later pattern of the same name replaces the earlier
 * one. Patterns from files and from code both pass ValidateShot before they are stored. The
 * library also holds plain pointers to the pool and the controllers, and OnObjectDestroyed clears
 * those that would dangle.
 */
#include "platform/shots/ShotLibrary.h"

#include <algorithm>
#include <system_error>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/shots/BulletPool.h"
#include "platform/shots/ShotController.h"
#include "platform/shots/ShotParser.h"

namespace Engine {

namespace fs = std::filesystem;

int ShotLibrary::LoadFolder(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // A listing that fails partway loads nothing, not even the files already found.
  if (ec) {
    Log::Error(folder.string() + ": cannot list the shot patterns: " + ec.message());
    return 0;
  }
  // Directory order is unspecified; sorting keeps loading and its log messages in the same order
  // on every machine.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const fs::path& file : files) loaded += LoadFile(file);
  return loaded;
}

int ShotLibrary::LoadGamePatterns() { return LoadFolder(Resources::DataDir() / "shots"); }

bool ShotLibrary::LoadFile(const fs::path& file) {
  std::optional<ShotDef> def = ParseShotFile(file);
  if (!def) return false;
  // The key needs its own copy, as the definition is moved into the map by the same call.
  std::string name = def->name;
  defs_.insert_or_assign(std::move(name), std::move(*def));
  return true;
}

bool ShotLibrary::Add(ShotDef def) {
  std::string error = ValidateShot(def);
  // A missing name replaces whatever ValidateShot found, so only that is reported.
  if (def.name.empty()) error = "name: a pattern in the library needs one";
  if (!error.empty()) {
    Log::Error("shot pattern '" + def.name + "': " + error);
    return false;
  }
  std::string name = def.name;
  defs_.insert_or_assign(std::move(name), std::move(def));
  return true;
}

// The pointer leads into the map: adding other patterns leaves it valid, while reloading this name
// changes the definition behind it.
const ShotDef* ShotLibrary::Find(std::string_view name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : &it->second;
}

void ShotLibrary::OnObjectDestroyed(GameObject& object) {
  if (pool_ && pool_->gameObject == &object) pool_ = nullptr;
  // Controllers keep their target as a bare pointer, so each tracked one aiming at this object
  // must drop it here.
  for (ShotController* controller : controllers_)
    if (controller->target_ == &object) controller->target_ = nullptr;
}

void ShotLibrary::Track(ShotController* controller) { controllers_.push_back(controller); }

void ShotLibrary::Untrack(ShotController* controller) { std::erase(controllers_, controller); }

}  // namespace Engine
