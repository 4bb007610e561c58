#include "platform/store/SettingsStore.h"

#include <cstdlib>

namespace Engine {

namespace {
constexpr std::string_view kGameFolder = "nebula-flock";

// Unset and empty mean the same to the XDG rules; relative values are to be ignored.
std::filesystem::path AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path{};
}
}  // namespace

std::filesystem::path SaveDirectory(const std::filesystem::path& overrideDir) {
  if (!overrideDir.empty()) return overrideDir;
  if (auto xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / kGameFolder;
  if (auto home = AbsoluteEnv("HOME"); !home.empty()) return home / ".local" / "share" / kGameFolder;
  return {};
}

}  // namespace Engine
