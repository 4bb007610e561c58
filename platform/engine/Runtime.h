#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"

namespace Engine {

struct RuntimeOptions {
  uint64_t seed = 1;
  std::string dataDir;                   // empty: NF_DATA_DIR or ./data
  std::string platformName = "desktop";  // see Services::PlatformName
  std::unique_ptr<SettingsStore> store;  // empty: an in-memory store
  std::filesystem::path soundCache;      // where rendered sounds are kept between runs; empty: nowhere
};

// A world with every engine service added in frame order, on the headless back ends:
// input, pointer events, physics, tweens, paths, drawing model, UI and audio state.
// Tests, the headless mode and the native front end all start from one of these.
class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();

  World& GetWorld() { return *world_; }

 private:
  std::unique_ptr<World> world_;
};

}  // namespace Engine
