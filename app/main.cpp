#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "platform/render/RenderSystem.h"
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

#ifdef NF_HAVE_NATIVE
// Shows a replay in a window of its own: 1, 2 and 4 set its speed, Escape closes it.
ReplayPlayer InWindow(const std::string& dataDir, const CommandLine& cl, std::string title,
                      bool* differed = nullptr, std::function<void()> onExport = {}) {
  return [=, fps = cl.fps, width = cl.windowWidth, height = cl.windowHeight](GameSession& session) {
    Engine::NativeOptions native;
    native.onExport = onExport;
    native.fps = fps;
    native.width = width;
    native.height = height;
    native.dataDir = dataDir;
    native.title = title;
    native.feed = &session.Feed();
    native.windowInput = false;
    native.beforeFrame = [&session] { session.FeedReplayFrame(); };
    const bool ok = Engine::NativeApp::Run(session.GetWorld(), native) == 0;
    if (differed) *differed = !session.Mismatch().empty();
    return ok;
  };
}

// The kept best runs, watched from the game in a window over it.
void OfferKeptRuns(GameSession& session, const std::filesystem::path& saveDir, const std::string& dataDir,
                   const CommandLine& cl) {
  Engine::Services::Of(session.GetWorld())
      .SetKeptRuns(
          [saveDir](int level) {
            std::error_code ec;
            return std::filesystem::is_regular_file(GameSession::RunPath(saveDir, level), ec);
          },
          [saveDir, dataDir, cl](int level) -> std::string {
            bool differed = false;
            const std::filesystem::path kept = GameSession::RunPath(saveDir, level);
            const int status = ReplayFromFile(
                kept.string(), dataDir, {}, {},
                InWindow(dataDir, cl, "Nebula Flock: your best run (1, 2, 4: speed; E: export; Esc: back)",
                         &differed, [kept] { GameSession::ExportRun(kept); }));
            if (differed) return "This run was kept by an older version: it no longer plays the same.";
            return status == 0 ? std::string() : "The kept run could not be played.";
          });
}
#endif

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
    player = InWindow(dataDir, *cl, "Nebula Flock: replay");
#endif
  if (!cl->replay.empty())
    return ReplayFromFile(
        cl->replay, dataDir,
        [&](Engine::World& world) {
          if (cl->screenshot.empty()) return true;
#ifdef NF_HAVE_NATIVE
          // At the size the run was played at, as its recorded window size set the camera.
          const Engine::Camera& camera = world.GetSystem<Engine::RenderSystem>()->GetCamera();
          return Engine::WriteScreenshot(world, dataDir, cl->screenshot, camera.WindowWidth(),
                                         camera.WindowHeight());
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
    native.width = cl->windowWidth;
    native.height = cl->windowHeight;
    native.screenshot = cl->screenshot;
    native.dataDir = dataDir;
    native.feed = &session.Feed();
    OfferKeptRuns(session, saveDir, dataDir, *cl);
    status = Engine::NativeApp::Run(world, native);
#endif
  } else {
    // A size asked for is the screen's the game lays out for, as a window's would be.
    if (cl->windowWidth != CommandLine{}.windowWidth || cl->windowHeight != CommandLine{}.windowHeight)
      session.Feed().Resize(cl->windowWidth, cl->windowHeight, 1.0f);
    session.RunHeadless();
    if (!cl->screenshot.empty()) {
#ifdef NF_HAVE_NATIVE
      if (!Engine::WriteScreenshot(world, dataDir, cl->screenshot, cl->windowWidth, cl->windowHeight))
        status = 1;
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
