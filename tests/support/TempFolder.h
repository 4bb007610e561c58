#pragma once
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempName.h"

// A folder of the test's own under the system's temporary folder, removed with all it holds.
struct TempFolder {
  explicit TempFolder(const std::string& stem)
      : path(std::filesystem::temp_directory_path() / UniqueTempName(stem)) {}
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // What it holds now, in the order the system lists it; nothing while it does not exist.
  std::vector<std::filesystem::path> Files() const {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
      found.push_back(it->path());
    return found;
  }

  const std::filesystem::path path;
};
