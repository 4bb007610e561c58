#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/engine/Services.h"
#include "platform/store/SqliteStore.h"
#ifdef NF_HAVE_NATIVE
#include "platform/sdl/NativeApp.h"
#endif

namespace {

// The data folder: as given, else NF_DATA_DIR, else a "data" folder above the program, else
// the source tree's it was built from, else "data" in the working directory.
std::string FindDataDir(const CommandLine& cl, const char* argv0) {
  if (!cl.dataDir.empty()) return cl.dataDir;
  if (const char* env = std::getenv("NF_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::weakly_canonical(argv0, ec);
  for (std::filesystem::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (std::filesystem::exists(p / "data" / "GameConfig.json", ec)) return (p / "data").string();
  if (std::filesystem::exists(std::filesystem::path(NF_SOURCE_DATA_DIR) / "GameConfig.json", ec))
    return NF_SOURCE_DATA_DIR;  // a build directory outside the source tree
  return "data";
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Large passing buffers (a sound's conversion steps, an art's pixels before they become a
  // texture) go back to the system when freed. glibc otherwise raises this bound after the
  // first such free and keeps them in the sound and art workers' heaps: a window held over
  // 100 MB more than it used.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = CommandLine::Parse(args, error);
  if (!cl) {
    std::fprintf(stderr, "nebula-flock: %s\n\n%s", error.c_str(), CommandLine::Usage("nebula-flock").c_str());
    return 2;
  }
  if (cl->help) {
    std::fputs(CommandLine::Usage("nebula-flock").c_str(), stdout);
    return 0;
  }
  if (cl->version) {
    std::printf("Nebula Flock %s\n", NF_VERSION);
    return 0;
  }
  const std::string dataDir = FindDataDir(*cl, argv[0]);
  if (std::string problem = DataFolder::Problem(dataDir); !problem.empty()) {
    std::fprintf(stderr, "nebula-flock: %s%s; give the game's data folder with --data-dir DIR\n",
                 cl->dataDir.empty() ? "no game data found: " : "option --data-dir: ", problem.c_str());
    return 1;
  }
  // A replay plays headless, or with a display and without --headless in a window.
  ReplayPlayer player;
#ifdef NF_HAVE_NATIVE
  std::string noWindow;
  if (!cl->replay.empty() && !cl->headless && Engine::NativeApp::DisplayAvailable(noWindow))
    player = [&](GameSession& session) {
      Engine::NativeOptions native;
      native.fps = cl->fps;
      native.dataDir = dataDir;
      native.title = "Nebula Flock: replay";
      native.feed = &session.Feed();
      native.windowInput = false;
      native.beforeFrame = [&session] { session.FeedReplayFrame(); };
      return Engine::NativeApp::Run(session.GetWorld(), native) == 0;
    };
#endif
  if (!cl->replay.empty())
    return ReplayFromFile(
        cl->replay, dataDir,
        [&](Engine::World& world) {
          if (cl->screenshot.empty()) return true;
#ifdef NF_HAVE_NATIVE
          return Engine::WriteScreenshot(world, dataDir, cl->screenshot);
#else
          (void)world;
          Engine::Log::Error("screenshots need the native build");
          return false;
#endif
        },
        {cl->dumpState, cl->dumpEvery, cl->audioOut}, player);
#ifdef NF_HAVE_NATIVE
  std::string why;
  if (!cl->headless && !Engine::NativeApp::DisplayAvailable(why)) {
    std::fprintf(
        stderr,
        "nebula-flock: %s; to run without a window: ./play --headless --frames 600 --screenshot shot.png\n",
        why.c_str());
    return 1;
  }
#else
  if (!cl->headless) {
    std::fprintf(stderr, "nebula-flock: built without a window; run it with --headless\n");
    return 1;
  }
#endif

  std::filesystem::path saveDir = Engine::SaveDirectory(cl->saveDir);
  GameSession session(*cl, dataDir, Engine::SqliteStore::Open(saveDir / Engine::kSettingsFileName));
  session.KeepRunsIn(saveDir);
  [[maybe_unused]] Engine::World& world = session.GetWorld();  // only the native build draws it
  if (!session.LevelExists()) {
    std::fprintf(stderr, "nebula-flock: option --level: there is no level %d (no Maps/Map%d.json in %s)\n",
                 cl->level, cl->level, dataDir.c_str());
    return 2;
  }

  int status = 0;
  if (!cl->headless) {
#ifdef NF_HAVE_NATIVE
    Engine::NativeOptions native;
    native.frames = cl->frames;
    native.fps = cl->fps;
    native.screenshot = cl->screenshot;
    native.dataDir = dataDir;
    native.feed = &session.Feed();
    status = Engine::NativeApp::Run(world, native);
#endif
  } else {
    session.RunHeadless();
    if (!cl->screenshot.empty()) {
#ifdef NF_HAVE_NATIVE
      if (!Engine::WriteScreenshot(world, dataDir, cl->screenshot)) status = 1;
#else
      Engine::Log::Error("screenshots need the native build");
      status = 1;
#endif
    }
  }
  if (!session.Finish() && status == 0) status = 1;
  if (cl->autoplay) std::printf("%s\n", session.PilotSummary().c_str());
  return status;
}
