// The game in a browser page. The page passes the options of its address as the command
// line, saves go to the browser's storage, and the browser runs the frames. Every run is
// recorded and a new best's run kept in the page's save folder; with --replay FILE (the page
// gives it for a watched, shared or opened run) the page shows that run instead.
#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/NativeApp.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UISystem.h"
#include "platform/web/PageRuns.h"
#include "platform/web/WebPage.h"
#include "platform/web/WorkerClipRemote.h"
#include "scene/StateDump.h"
#include "shell/GameManager.h"

namespace {

// The page's data, packed with the program at this place in its file system.
constexpr const char* kDataDir = "/data";

// The session lives as long as the page: the browser calls its frames after main returns.
GameSession* session = nullptr;

// The run watched (null: the game is played), and the speed the page's buttons set.
std::optional<RecordedRun> watched;
int watchSpeed = 1;

// The session once its first frame has run (the page's calls see no screen half made).
GameSession* Live() { return session && session->GetWorld().FrameCount() > 0 ? session : nullptr; }

const Engine::Camera& PageCamera() {
  return session->GetWorld().GetSystem<Engine::RenderSystem>()->GetCamera();
}

// A point of the window in pixels as page CSS pixels from the canvas's corner, as JSON.
const char* PagePoint(Engine::Vector2 screen) {
  static std::string text;
  Engine::Vector2 p = PageCamera().PixelsToPoints(screen);
  text = "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
  return text.c_str();
}

// A point of the page (CSS pixels from the canvas's corner) on the UI canvas.
Engine::Vector2 PageToCanvas(float x, float y) {
  const Engine::Camera& camera = PageCamera();
  return camera.ScreenToCanvas(camera.PointsToPixels(Engine::Vector2{x, y}));
}

// A canvas rectangle as page CSS pixels from the canvas's corner, as JSON.
std::string PageRect(const Engine::Rect& canvas) {
  const Engine::Camera& camera = PageCamera();
  Engine::Rect r = camera.CanvasToScreen(canvas);
  Engine::Vector2 corner = camera.PixelsToPoints({r.x, r.y});
  Engine::Vector2 size = camera.PixelsToPoints({r.width, r.height});
  return "{\"x\":" + std::to_string(corner.x) + ",\"y\":" + std::to_string(corner.y) +
         ",\"w\":" + std::to_string(size.x) + ",\"h\":" + std::to_string(size.y) + "}";
}

// The buttons that open the game's store page, which the page itself opens from the touch's event.
constexpr const char* kLinkButtons[] = {"Canvas/Home/btnRate", "Canvas/Home/btnMoreGame"};

}  // namespace

// The address the button at this page point opens, or "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* nf_link_at(float x, float y) {
  static std::string link;
  link.clear();
  if (!Live()) return "";
  Engine::World& world = session->GetWorld();
  auto* ui = world.GetSystem<Engine::UISystem>();
  Engine::UINode* hit = ui ? ui->NodeAt(PageToCanvas(x, y)) : nullptr;
  for (const char* path : kLinkButtons) {
    Engine::GameObject* button = world.Find(path);
    if (!button || !hit) continue;
    for (const Engine::GameObject* o = hit->gameObject; o; o = o->Parent())
      if (o == button) link = GameManager::Instance(world).StoreUrl();
  }
  return link.c_str();
}

// Every button shown and pressable, as page CSS rectangles of the area it takes touches over
// (a JSON list of {path, x, y, w, h}): the browser test checks their size on a small phone.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nf_touch_targets() {
  static std::string text;
  text = "[";
  if (Live()) {
    std::vector<const Engine::GameObject*> stack;
    const Engine::World& world = session->GetWorld();
    for (size_t i = 0; i < world.RootCount(); ++i) stack.push_back(world.Root(i));
    while (!stack.empty()) {
      const Engine::GameObject* o = stack.back();
      stack.pop_back();
      if (!o->ActiveInHierarchy()) continue;
      for (size_t i = 0; i < o->ChildCount(); ++i) stack.push_back(o->Child(i));
      auto* button = o->GetComponent<Engine::UIButton>();
      auto* node = o->GetComponent<Engine::UINode>();
      if (!button || !node || !button->Enabled() || !button->interactable || !node->TakesInput()) continue;
      std::string rect = PageRect(Engine::UISystem::TouchArea(node->CanvasRect()));
      std::string path = o->name;
      for (const Engine::GameObject* p = o->Parent(); p; p = p->Parent()) path = p->name + "/" + path;
      text += (text.size() > 1 ? ",{\"path\":\"" : "{\"path\":\"") + path + "\"," + rect.substr(1);
    }
  }
  text += "]";
  return text.c_str();
}

// The game's state as JSON, as --dump-state writes it: for the page's tests and tools.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nf_state() {
  static std::string text;
  text = Live() ? StateDump::Json(session->GetWorld()) : "null";
  return text.c_str();
}

// Where the middle of the canvas object at `path` ("btnStart", "SelectLevel/PanelShop/btnStart")
// is on the page, in CSS pixels from the canvas's corner, as JSON; "null" when it is not there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nf_ui_center(const char* path) {
  Engine::GameObject* object = Live() ? session->GetWorld().Find(std::string("Canvas/") + path) : nullptr;
  auto* node = object && object->ActiveInHierarchy() ? object->GetComponent<Engine::UINode>() : nullptr;
  if (!node) return "null";
  Engine::Rect r = node->CanvasRect();
  return PagePoint(PageCamera().CanvasToScreen(Engine::Vector2{r.x + r.width / 2, r.y + r.height / 2}));
}

// A point of the game's world (the state's ship position) on the page, as nf_ui_center gives.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nf_world_to_page(float x, float y) {
  return Live() ? PagePoint(PageCamera().WorldToScreen({x, y})) : "null";
}

// The world's time scale: below 1 in slow motion, 0 while frozen.
extern "C" EMSCRIPTEN_KEEPALIVE float nf_time_scale() {
  return session ? session->GetWorld().TimeScale() : 1.0f;
}

// How long the last game frame took in milliseconds (bench/web-bench.js reads it each frame).
extern "C" EMSCRIPTEN_KEEPALIVE double nf_frame_ms() {
  return Engine::NativeApp::LastFrameSeconds() * 1000.0;
}

// Drawings the last picture left out, their art or labels still being made: the page keeps its
// loading notice up until the first screen is whole.
extern "C" EMSCRIPTEN_KEEPALIVE int nf_screen_waiting() { return Engine::NativeApp::LastFrameWaiting(); }

// The page's focus: it calls this on blur, focus and visibilitychange, so that a level pauses
// when the tab is left (the canvas itself may never have had the focus). Through the feed, so a
// kept run pauses where its player's did; a watched run has its own.
extern "C" EMSCRIPTEN_KEEPALIVE void nf_focus(int focused) {
  if (session && !watched) session->Feed().Focus(focused != 0);
}

// The watched run as JSON: the frame shown, its length, whether it is over, and why it stopped
// early when this build plays it otherwise ("" when it did not); "null" while the game is played.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nf_watch_state() {
  static std::string text;
  if (!session || !watched) return "null";
  const uint64_t frame = session->GetWorld().FrameCount();
  const std::string& mismatch = session->Mismatch();
  nlohmann::json state = {{"frame", frame},
                          {"frames", watched->replay.frames},
                          {"over", frame >= watched->replay.frames || !mismatch.empty()},
                          {"mismatch", mismatch}};
  text = state.dump();
  return text.c_str();
}

// The page's speed buttons: world frames a window frame while watching (1, 2 or 4).
extern "C" EMSCRIPTEN_KEEPALIVE void nf_watch_speed(int speed) {
  watchSpeed = speed == 2 || speed == 4 ? speed : 1;
}

namespace {

// The game as the page's address asks for it: every run recorded, a new best's kept in the page's
// save folder (unless another tab holds the saves), WATCH on the map's level panel.
void StartGame(const CommandLine& cl) {
  session = new GameSession(cl, kDataDir, Engine::WebPage::OpenStore());
  Engine::World& world = session->GetWorld();
  Engine::SettingsStore& store = Engine::Services::Of(world).Store();
  if (!store.CanSave()) Engine::WebPage::NotSaving(store.SaveProblem());
  const std::string saves = Engine::PageRuns::SaveFolder();
  if (saves.empty()) return;
  if (!Engine::WebPage::AnotherCopyRunning()) {
    session->KeepRunsIn(saves);
    session->OnRunKept([](const std::filesystem::path&) { Engine::PageRuns::Kept(); });
  }
  Engine::Services::Of(world).SetKeptRuns(
      [saves](int level) {
        std::error_code ec;
        return std::filesystem::is_regular_file(GameSession::RunPath(saves, level), ec);
      },
      [](int level) {
        Engine::PageRuns::Watch(level);
        return std::string();
      });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = CommandLine::Parse(args, error);
  if (!cl) {
    Engine::WebPage::Notice("The address asks for something the game does not know: " + error);
    std::fprintf(stderr, "nebula-flock: %s\n", error.c_str());
    cl = CommandLine::Parse({"--platform", "web"}, error);
  }
  if (!cl->replay.empty()) {
    watched = ReadRecordedRun(cl->replay, error);
    if (!watched) {
      Engine::PageRuns::Refused(error);
      cl = CommandLine::Parse({"--platform", "web"}, error);
    }
  }
  if (watched)
    session = new GameSession(watched->options, kDataDir, watched->Store(), &watched->replay);
  else
    StartGame(*cl);
  Engine::World& world = session->GetWorld();
  // Sounds are rendered by the page's worker, off the page's only thread.
  if (auto* audio = world.GetSystem<Engine::AudioSystem>())
    audio->Clips().SetRemote(std::make_shared<Engine::WorkerClipRemote>());
  if (!session->LevelExists())
    Engine::WebPage::Notice("There is no level " + std::to_string(cl->level) + ".");
  // The window and its renderer start in a task of their own, so that the page's thread is not
  // held for the whole start at once.
  emscripten_async_call(
      [](void*) {
        Engine::NativeOptions native;
        native.dataDir = kDataDir;
        native.feed = &session->Feed();
        native.budgetTextures = true;
        if (watched) {
          // From where the run is shown (a kept run: its level's start).
          session->PlayUnseenTo(watched->replay.shownFrom);
          native.windowInput = false;
          native.beforeFrame = [] { session->FeedReplayFrame(); };
          native.liveSpeed = &watchSpeed;
        }
        Engine::NativeApp::Run(session->GetWorld(), native);
      },
      nullptr, 0);
  emscripten_exit_with_live_runtime();
  return 0;
}
