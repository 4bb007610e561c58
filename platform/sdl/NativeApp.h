#pragma once
#include <functional>
#include <string>

namespace Engine {

class InputFeed;
class World;

struct NativeOptions {
  int frames = 0;  // 0: until the window closes
  int fps = 0;     // 0: vertical sync
  std::string screenshot;
  std::string dataDir;
  std::string title = "Nebula Flock";
  int width = 540;  // the window's size when it opens, in screen points
  int height = 960;
  // Where the window's input goes: a recording feed keeps it (null: a feed of the window's own).
  InputFeed* feed = nullptr;
  // Called before each world frame, with the window's own input given; for a replay's input.
  std::function<void()> beforeFrame;
  // False: the window's mouse, touch, keys, focus and size play no part (a replay plays).
  bool windowInput = true;
  // Watching (no window input): E calls it, to export the run watched.
  std::function<void()> onExport;
  // Called after each window frame (its world frames run, its picture shown).
  std::function<void()> afterWindowFrame;
  // World frames a window frame runs: 2 or 4 watch a replay faster.
  int speed = 1;
  // When set, the speed is read from here every window frame (the page's speed buttons).
  const int* liveSpeed = nullptr;
  // Art and glyphs are made within a time budget a frame, and what the next screens may need
  // in the time a frame leaves (a browser page, whose one thread no worker helps); a picture
  // leaves out what is not made yet.
  bool budgetTextures = false;
};

// The desktop front end: an SDL2 window with the 9:16 play field letterboxed in it, its
// renderer, sound, and mouse, touch, keyboard and focus events fed to the world's input
// through an input feed, so that a recording of the window's run replays exactly. The world
// steps in fixed frames of World::kHeadlessFrameTime, as many as real time has passed (with
// --frames: one a window frame), so that a run does not depend on the display's timing.
class NativeApp {
 public:
  // False, with the reason, when no display can be opened.
  static bool DisplayAvailable(std::string& why);
  // Runs the world in a window; returns the program's exit status.
  static int Run(World& world, const NativeOptions& options);
  // How long the last world frame took, its drawing calls included (for benchmarks).
  static double LastFrameSeconds();
  // Drawings the last picture left out, their art or labels not made yet (0: it is whole).
  static int LastFrameWaiting();
};

// Draws the world's current state with the software renderer into a PNG file, without a
// window. Returns false (with a message in the log) when the file cannot be written.
bool WriteScreenshot(World& world, const std::string& dataDir, const std::string& path, int width = 540,
                     int height = 960);

// The font labels are drawn with.
std::string DefaultFontPath();

}  // namespace Engine
