#pragma once
#include <cstdlib>
#include <string>

// The game's own data folder, for tests that play the shipped levels: NF_DATA_DIR when set (the
// web build's tests read a copy), else the source tree's.
inline std::string ShippedDataDir() {
  const char* dir = std::getenv("NF_DATA_DIR");
  return dir ? dir : std::string(NF_SOURCE_DIR) + "/data";
}
