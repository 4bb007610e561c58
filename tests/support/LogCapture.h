#pragma once
// Takes the log's errors for its lifetime: the errors a test means to cause, so that it can
// check them (and the shared test main does not fail it for them).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace testsupport {

class LogCapture {
 public:
  LogCapture() {
    Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view line) {
      if (level == Engine::LogLevel::Error) errors.emplace_back(line);
    });
  }
  ~LogCapture() { Engine::Log::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Said(std::string_view part) const {
    for (const std::string& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> errors;
};

}  // namespace testsupport
