#pragma once
// Runs one of the programs of tools/, built beside the tests, and keeps what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testsupport {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// <build>/tools/NAME, the build folder being the one this test program lives in.
inline std::filesystem::path ToolBeside(const std::string& name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / name;
}

// Runs the tool with `arguments` (already quoted for the shell where needed).
inline ToolRun RunTool(const std::filesystem::path& tool, const std::string& arguments) {
  ToolRun run;
  const std::string command = "'" + tool.string() + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testsupport
