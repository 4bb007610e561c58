#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/System.h"
#include "platform/shots/ShotDef.h"

namespace Engine {

class BulletPool;
class ShotController;

// The shot patterns by name and the one bullet pool they fire into. Add it with
// world.AddSystem<ShotLibrary>() before the scene's BulletPool wakes (the pool registers
// itself), load the patterns, then configure controllers by name.
//
// A pattern file holds one pattern, named after the file ("shots/boss2_fan.json" is
// "boss2_fan"). A file that cannot be read or used is reported with its name and the field
// and leaves the library as it was.
class ShotLibrary : public System {
 public:
  // Every .json file of the folder, in name order; returns how many loaded.
  int LoadFolder(const std::filesystem::path& folder);
  // The game's patterns: the folder "shots" of the data folder (Resources::DataDir()).
  int LoadGamePatterns();
  bool LoadFile(const std::filesystem::path& file);
  // A pattern made in code; false (and an error naming the field) when it cannot be fired.
  bool Add(ShotDef def);
  const ShotDef* Find(std::string_view name) const;
  size_t Count() const { return defs_.size(); }

  BulletPool* Pool() const { return pool_; }
  void SetPool(BulletPool* pool) { pool_ = pool; }

  // Room for this many controllers besides those there now: waking them (a boss made ahead)
  // then allocates nothing.
  void MakeRoomFor(size_t controllers) { controllers_.reserve(controllers_.size() + controllers); }

  void OnObjectDestroyed(GameObject& object) override;

 private:
  friend class ShotController;
  void Track(ShotController* controller);
  void Untrack(ShotController* controller);

  std::map<std::string, ShotDef, std::less<>> defs_;
  BulletPool* pool_ = nullptr;
  std::vector<ShotController*> controllers_;  // to forget targets that are destroyed
};

}  // namespace Engine
