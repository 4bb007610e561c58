/*
 * Stops at the first failed check; with the error_code overloads a filesystem error reads as a
 * missing entry instead of throwing.
 */
#include "app/DataFolder.h"

#include <filesystem>
#include <system_error>

std::string DataFolder::Problem(const std::string& dir) {
  std::error_code ec;
  const std::filesystem::path root(dir);
  if (!std::filesystem::is_directory(root, ec)) return "'" + dir + "' is not a folder";
  for (const char* marker : kMarkers)
    if (!std::filesystem::is_regular_file(root / marker, ec))
      return "'" + dir + "' holds no game data (no " + marker + ")";
  return {};
}
