// A person's run in the window goes through the input feed, and so replays exactly. The window
// is SDL's dummy video driver's: the offscreen one loads a GL driver that the leak checker
// blames for its own allocations.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/engine/Replay.h"
#include "platform/engine/Services.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/NativeApp.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/UINode.h"
#include "tests/support/ShippedData.h"

namespace {

namespace fs = std::filesystem;

void Push(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.window.windowID = 0;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

// A finger's event at a point of the window given in parts of its size, as SDL reports touches.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

// The options of a window run of `session`: the shipped data and the session's input feed.
Engine::NativeOptions SessionWindow(GameSession& session) {
  Engine::NativeOptions native;
  native.dataDir = ShippedDataDir();
  native.feed = &session.Feed();
  return native;
}

// As the program shows a replay without --headless; `windowFrames` counts the window's frames
// that moved the game on.
bool InWindow(GameSession& session, int speed = 1, int* windowFrames = nullptr) {
  Engine::NativeOptions native = SessionWindow(session);
  native.speed = speed;
  if (windowFrames)
    native.afterWindowFrame = [windowFrames, &world = session.GetWorld(), last = uint64_t{0}]() mutable {
      if (world.FrameCount() != last) ++*windowFrames;
      last = world.FrameCount();
    };
  native.windowInput = false;
  native.beforeFrame = [&session] { session.FeedReplayFrame(); };
  return Engine::NativeApp::Run(session.GetWorld(), native) == 0;
}

}  // namespace

// SDL's dummy video driver: a window drawn in software. The offscreen one brings up a GL driver,
// which leaks at exit where the sanitizer build's leak check sees it.
TEST(WindowRun, InjectedMouseAndTouchInputIsRecordedAndReplaysIdentically) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path path = fs::temp_directory_path() / ("nf-window-run-" + std::to_string(getpid()) + ".rep");
  CommandLine cl;
  cl.level = 1;
  cl.seed = 11;
  cl.seedGiven = true;
  cl.record = path.string();
  GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
  Engine::World& world = session.GetWorld();
  Engine::NativeOptions native = SessionWindow(session);
  native.frames = 300;
  // A finger's drag across the field once the level plays: down, a second of moves, up.
  native.beforeFrame = [&world] {
    const auto frame = static_cast<int>(world.FrameCount());
    if (frame == 1) {
      SDL_Event focus{};
      focus.type = SDL_WINDOWEVENT;
      focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
      SDL_PushEvent(&focus);
    }
    if (frame == 120) Push(SDL_MOUSEBUTTONDOWN, 270, 800);
    if (frame > 120 && frame < 200) Push(SDL_MOUSEMOTION, 270 - (frame - 120) * 2, 800 - (frame - 120));
    if (frame == 150)  // a fast mouse: several moves in one frame, of which the game sees the last
      for (int i = 1; i <= 3; ++i) Push(SDL_MOUSEMOTION, 210 + i, 770);
    if (frame == 200) Push(SDL_MOUSEBUTTONUP, 110, 720);
    // A touch drag at odd parts of the window, and a second finger that plays no part.
    if (frame == 220) PushFinger(SDL_FINGERDOWN, 1, 0.4321f, 0.7654f);
    if (frame == 230) PushFinger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    if (frame > 220 && frame < 260) PushFinger(SDL_FINGERMOTION, 1, 0.4321f + frame * 0.0013f, 0.7654f);
    if (frame > 230 && frame < 240) PushFinger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
    if (frame == 260) PushFinger(SDL_FINGERUP, 1, 0.5f, 0.7f);
    if (frame == 262) PushFinger(SDL_FINGERUP, 2, 0.2f, 0.2f);
  };
  ASSERT_EQ(Engine::NativeApp::Run(world, native), 0);
  ASSERT_TRUE(session.Finish());
  const std::vector<Engine::ReplayEvent> events = session.Recording().events;
  auto count = [&](Engine::ReplayEvent::Kind kind) {
    return std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.kind == kind; });
  };
  EXPECT_EQ(count(Engine::ReplayEvent::Kind::Press), 2);
  EXPECT_EQ(count(Engine::ReplayEvent::Kind::Release), 2);
  EXPECT_EQ(count(Engine::ReplayEvent::Kind::Move), 79 + 39);  // one a frame of each drag
  // The window gives pointer positions in whole eighths of a pixel, which a recording holds
  // in a byte or two.
  for (const Engine::ReplayEvent& e : events)
    if (e.kind == Engine::ReplayEvent::Kind::Move) {
      EXPECT_TRUE(e.screen.x * 8 == std::floor(e.screen.x * 8) &&
                  e.screen.y * 8 == std::floor(e.screen.y * 8))
          << e.screen.x << " " << e.screen.y;
    }
  for (size_t i = 1; i < events.size(); ++i)
    if (events[i].kind == Engine::ReplayEvent::Kind::Move &&
        events[i - 1].kind == Engine::ReplayEvent::Kind::Move) {
      EXPECT_NE(events[i].frame, events[i - 1].frame);
    }
  EXPECT_GE(count(Engine::ReplayEvent::Kind::Resize), 1);  // the window's size, for the camera
  EXPECT_EQ(session.Recording().frames, 300u);

  // Headless, in a window, and in a window at 4x: the same run; 4x shows it in at most a
  // quarter of the window's frames.
  int windowFrames[2] = {0, 0};
  for (int mode = 0; mode < 3; ++mode) {
    ReplayPlayer player;
    if (mode > 0)
      player = [&, mode](GameSession& s) { return InWindow(s, mode == 1 ? 1 : 4, &windowFrames[mode - 1]); };
    testing::internal::CaptureStdout();
    const int status = ReplayFromFile(path.string(), ShippedDataDir(), {}, {}, player);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << mode;
    EXPECT_NE(out.find("300 frames match"), std::string::npos) << out;
  }
  EXPECT_LE(windowFrames[1], 300 / 4 + 1);  // at 4x a window frame runs four of the game's at least
  EXPECT_GT(windowFrames[0], windowFrames[1]);

  // The same run in a game that plays differently (here: another seed) stops at once, and says so.
  std::string text;
  {
    std::ifstream in(path);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t seed = text.find("\nseed 11\n");
  ASSERT_NE(seed, std::string::npos);
  text.replace(seed, 8, "\nseed 12");
  std::ofstream(path) << text;
  testing::internal::CaptureStderr();
  EXPECT_EQ(
      ReplayFromFile(path.string(), ShippedDataDir(), {}, {}, [](GameSession& s) { return InWindow(s); }), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no longer plays that run the same way"), std::string::npos) << err;
  fs::remove(path);
}

namespace {

// The centre of a node of the canvas, in window points.
SDL_Point Centre(Engine::World& world, const std::string& path) {
  Engine::GameObject* object = world.Find("Canvas/" + path);
  EXPECT_NE(object, nullptr) << path;
  if (!object) return {0, 0};
  const Engine::Rect r = object->GetComponent<Engine::UINode>()->CanvasRect();
  const Engine::Vector2 p = world.GetSystem<Engine::RenderSystem>()->GetCamera().CanvasToScreen(
      Engine::Vector2{r.x + r.width / 2, r.y + r.height / 2});
  return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

}  // namespace

TEST(WindowRun, WatchOnTheMapsLevelPanelPlaysTheKeptRunInASecondWindowAndComesBack) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path kept = fs::temp_directory_path() / ("nf-window-kept-" + std::to_string(getpid()) + ".rep");
  {
    CommandLine cl = AutoplayOptions(1, 5);
    cl.frames = 240;
    cl.record = kept.string();
    GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
    session.RunHeadless();
    ASSERT_TRUE(session.Finish());
  }
  CommandLine cl;
  cl.start = "map";
  auto saved = std::make_unique<Engine::MemoryStore>();
  saved->SetInt("best1", 777);
  saved->SetInt("coin", 123);
  GameSession session(cl, ShippedDataDir(), std::move(saved));
  Engine::World& world = session.GetWorld();
  std::vector<int> watched;
  uint64_t framesWatched = 0;
  Engine::Services::Of(world).SetKeptRuns([](int level) { return level == 1; },
                                          [&](int level) -> std::string {
                                            watched.push_back(level);
                                            ReplayPlayer player = [&](GameSession& replay) {
                                              const bool ok = InWindow(replay);
                                              framesWatched = replay.GetWorld().FrameCount();
                                              return ok;
                                            };
                                            testing::internal::CaptureStdout();
                                            const int status = ReplayFromFile(kept.string(), ShippedDataDir(),
                                                                              {}, {}, player);
                                            testing::internal::GetCapturedStdout();
                                            return status == 0 ? "" : "failed";
                                          });
  Engine::NativeOptions native = SessionWindow(session);
  native.frames = 200;
  native.beforeFrame = [&world] {
    const auto frame = static_cast<int>(world.FrameCount());
    auto tap = [](SDL_Point p) {
      Push(SDL_MOUSEBUTTONDOWN, p.x, p.y);
      Push(SDL_MOUSEBUTTONUP, p.x, p.y);
    };
    if (frame == 60) tap(Centre(world, "SelectLevel/Map/Content/Level1"));
    if (frame == 120) tap(Centre(world, "SelectLevel/PanelShop/btnWatch"));
  };
  ASSERT_EQ(Engine::NativeApp::Run(world, native), 0);
  EXPECT_EQ(watched, std::vector<int>{1});
  EXPECT_EQ(framesWatched, 240u);       // to the end of the kept run
  EXPECT_EQ(world.FrameCount(), 200u);  // and then the game went on
  EXPECT_TRUE(world.Find("Canvas/SelectLevel/PanelShop")->ActiveInHierarchy());
  // The run watched played in a world and a store of its own: the player's are as they were.
  EXPECT_EQ(Engine::Services::Of(world).Store().GetInt("best1"), 777);
  EXPECT_EQ(Engine::Services::Of(world).Store().GetInt("coin"), 123);
  fs::remove(kept);
}
