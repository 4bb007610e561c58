#pragma once
// Shared by the harnesses: a silent log, and a failure that libFuzzer records as a crash.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

namespace Fuzz {

// Messages are the expected outcome of bad input; printing them would only slow the run.
inline void SilenceLog() {
  Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
}

// A broken promise of a reader (an accepted file that breaks a rule the game relies on).
[[noreturn]] inline void Broken(std::string_view what) {
  std::fprintf(stderr, "broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace Fuzz
