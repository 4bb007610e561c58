/*
 * Errors and warnings are counted, then the message goes to the sink if one is set, otherwise to
 * stderr. The level functions share one writer, which holds the lock while it counts and delivers,
 * so messages from two threads go out one at a time. Quiet mode and the debug switch filter stderr
 * alone; a sink gets every level.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Engine {
namespace {
Log::Sink g_sink;
bool g_quiet = false;
int g_errors = 0;
int g_warnings = 0;
int g_unheard = 0;

// Sounds are rendered on a worker thread, and a faulty recipe is reported from there. Recursive:
// a sink may log.
std::recursive_mutex g_mutex;

void Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(g_mutex);
  if (level == LogLevel::Error) ++g_errors;
  if (level == LogLevel::Warning) ++g_warnings;
  if (g_sink) {
    g_sink(level, message);
    return;
  }
  if (level == LogLevel::Error) ++g_unheard;
  if (g_quiet && level == LogLevel::Info) return;
  if (level == LogLevel::Debug && !std::getenv("NF_LOG_DEBUG")) return;
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  // A view need not end in a NUL, so its length is given to the format.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}
}  // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::SetSink(Sink sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }
int Log::ErrorCount() { return g_errors; }
int Log::WarningCount() { return g_warnings; }
int Log::UnheardErrorCount() { return g_unheard; }
// The unheard count is kept.
void Log::ResetCounts() { g_errors = g_warnings = 0; }

}  // namespace Engine
