#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

// The game's own data folder, for tests that play the shipped levels: NF_DATA_DIR when set (the
// web build's tests read a copy), else the source tree's.
inline std::string ShippedDataDir() {
  const char* dir = std::getenv("NF_DATA_DIR");
  return dir ? dir : std::string(NF_SOURCE_DIR) + "/data";
}

// The options of a headless level played by the autopilot with a fixed seed.
inline CommandLine AutoplayOptions(int level, uint64_t seed) { return CommandLine::Autoplay(level, seed); }

// The options a command line gives; a test fails on one that does not parse.
inline CommandLine ParsedOptions(const std::vector<std::string>& args) {
  std::string error;
  auto cl = CommandLine::Parse(args, error);
  EXPECT_TRUE(cl) << error;
  return cl ? *cl : CommandLine{};
}
