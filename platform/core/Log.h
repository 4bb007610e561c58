#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Debug };

// The engine's log. Messages go to stderr unless a sink is set; counts let tests and the
// soak run assert that a run logged no error.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // Lines for whoever traces the game: a sink gets them; stderr only with NF_LOG_DEBUG set.
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);

  static void SetSink(Sink sink);    // an empty sink restores stderr
  static void SetQuiet(bool quiet);  // info lines dropped (tests, benchmarks)
  static int ErrorCount();
  // Errors that went to stderr because no sink was set to take them: the ones nobody was
  // listening for (the shared test main fails a test on them).
  static int UnheardErrorCount();
  static int WarningCount();
  static void ResetCounts();
};

}  // namespace Engine
