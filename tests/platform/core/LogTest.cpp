#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace {

// What the log writes to stderr for one line of each level, with no sink set.
std::string Stderr() {
  Engine::Log::SetQuiet(false);
  testing::internal::CaptureStderr();
  Engine::Log::Debug("traced");
  Engine::Log::Info("said");
  Engine::Log::Warning("careful");
  return testing::internal::GetCapturedStderr();
}

// A tracing line reaches a sink always, stderr only when asked for: the level map's path check
// writes one every time the map opens.
TEST(Log, DebugLinesGoToASinkAndToStderrOnlyWhenAskedFor) {
  unsetenv("NF_LOG_DEBUG");
  EXPECT_EQ(Stderr(), "said\nwarning: careful\n");
  setenv("NF_LOG_DEBUG", "1", 1);
  EXPECT_EQ(Stderr(), "traced\nsaid\nwarning: careful\n");
  unsetenv("NF_LOG_DEBUG");

  std::string heard;
  Engine::Log::SetSink([&heard](Engine::LogLevel level, std::string_view line) {
    if (level == Engine::LogLevel::Debug) heard += std::string(line);
  });
  Engine::Log::Debug("traced");
  Engine::Log::SetSink({});
  Engine::Log::SetQuiet(true);
  EXPECT_EQ(heard, "traced");
}

}  // namespace
