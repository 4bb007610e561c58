#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

// A temporary file or folder name no other test process uses at the same time: the process
// id alone is not enough where every process has the same one (WebAssembly under node).
inline std::string UniqueTempName(const std::string& stem) {
  static const uint64_t run = (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
  static int serial = 0;
  char tail[40];
  std::snprintf(tail, sizeof tail, "-%016llx-%d", static_cast<unsigned long long>(run), ++serial);
  return stem + "-" + std::to_string(getpid()) + tail;
}
