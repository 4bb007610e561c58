// The game in a browser page. The page passes the options of its address as the command
// line, saves go to the browser's storage, and the browser runs the frames.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/engine/Services.h"
#include "platform/sdl/NativeApp.h"
#include "platform/web/WebPage.h"
#include "scene/StateDump.h"

namespace {

// The page's data, packed with the program at this place in its file system.
constexpr const char* kDataDir = "/data";

// The session lives as long as the page: the browser calls its frames after main returns.
GameSession* session = nullptr;

}  // namespace

// The game's state as JSON, as --dump-state writes it: for the page's tests and tools.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nf_state() {
  static std::string text;
  text = session ? StateDump::Json(session->GetWorld()) : "null";
  return text.c_str();
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = CommandLine::Parse(args, error);
  if (!cl) {
    Engine::WebPage::Notice("The address asks for something the game does not know: " + error);
    std::fprintf(stderr, "nebula-flock: %s\n", error.c_str());
    cl = CommandLine::Parse({"--platform", "web"}, error);
  }
  session = new GameSession(*cl, kDataDir, Engine::WebPage::OpenStore());
  Engine::World& world = session->GetWorld();
  Engine::SettingsStore& store = Engine::Services::Of(world).Store();
  if (!store.CanSave()) Engine::WebPage::Notice(store.SaveProblem());
  if (!session->LevelExists())
    Engine::WebPage::Notice("There is no level " + std::to_string(cl->level) + ".");
  Engine::NativeOptions native;
  native.dataDir = kDataDir;
  return Engine::NativeApp::Run(world, native);
}
