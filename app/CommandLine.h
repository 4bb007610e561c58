#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The program's options, GNU style ("--frames 120" or "--frames=120").
struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  int frames = 0;  // 0: run until the window closes
  uint64_t seed = 0;
  bool seedGiven = false;
  int fps = 0;   // 0: follow the display's vertical sync
  int date = 0;  // today as 20270103; 0: the clock's (UTC)
  // The window's size as it opens (headless: the size the game lays out and screenshots for).
  int windowWidth = 540;
  int windowHeight = 960;
  std::string dataDir;
  std::string saveDir;
  std::string screenshot;
  std::string platform = "desktop";
  bool ads = false;  // house ads on (phones show them; the desktop only when asked)
  bool dev = false;  // the developer keys (coins, weapon levels, weapons); off for players

  // Scenarios: where a run starts and what it plays.
  bool autoplay = false;   // the autopilot plays with the same drag and release a person uses
  bool continues = false;  // with autoplay: after a loss it buys a continue while the coins last
  int level = 0;           // 0: the level the game would choose
  bool endless = false;
  std::vector<std::pair<std::string, int32_t>> settings;  // settings-store keys seeded before start
  std::string start;                                      // "", home, map, shop or play

  // Looking from outside.
  std::string dumpState;  // JSON of the state, written at exit
  int dumpEvery = 0;      // and every N frames
  std::string record;     // the run's seed, options, input and per-frame hashes
  std::string replay;     // plays a recorded run back headless and checks its hashes
  std::string audioOut;   // headless: the game's mix, written as a WAV file at exit

  // nullopt and a message in `error` when an option is unknown or a value is bad.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage(const std::string& program);
  // A headless run played by the autopilot from a fixed seed: of `level`, or endless at 0.
  static CommandLine Autoplay(int level, uint64_t seed) {
    CommandLine cl;
    cl.headless = true;
    cl.autoplay = true;
    cl.level = level;
    cl.endless = level == 0;
    cl.seed = seed;
    cl.seedGiven = true;
    return cl;
  }
};
