#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's options, GNU style ("--frames 120" or "--frames=120").
struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  int frames = 0;  // 0: run until the window closes
  uint64_t seed = 0;
  bool seedGiven = false;
  int fps = 0;  // 0: follow the display's vertical sync
  std::string dataDir;
  std::string saveDir;
  std::string screenshot;
  std::string platform = "desktop";
  bool ads = false;  // house ads on (phones show them; the desktop only when asked)

  // nullopt and a message in `error` when an option is unknown or a value is bad.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage(const std::string& program);
};
