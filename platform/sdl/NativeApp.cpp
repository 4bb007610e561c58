#include "platform/sdl/NativeApp.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"
#include "platform/core/World.h"
#include "platform/engine/Replay.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/ArtPrefetch.h"
#include "platform/sdl/FrameBudget.h"
#include "platform/sdl/GlyphWarmer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"

namespace Engine {
namespace {

// Letters, digits and function keys are mapped by offset, which works only while Key lists each of
// these runs without gaps and in SDL's order: SDLK_c is 2 past SDLK_a, so it becomes the Key 2
// past Key::A. Other keys need a case of their own, or they reach the world as Key::Unknown.
Key KeyFrom(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    default:
      return Key::Unknown;
  }
}

// Extra buttons, such as a mouse's side buttons, count as the left one.
MouseButton ButtonFrom(Uint8 b) {
  return b == SDL_BUTTON_RIGHT    ? MouseButton::Right
         : b == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                  : MouseButton::Left;
}

// SDL_image's own file writer lets a failed write or close pass: the picture is encoded in
// memory and written with every step checked.
bool WritePng(SDL_Surface* surface, const std::string& path) {
  // Declared before the stream, which keeps only a pointer to it and appends to it until closed.
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &png;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  // The stream can only grow at its end, so every seek leaves it there and reports the size so
  // far, which also answers a question for the current position.
  rw->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  // The final 1 has SDL_image close the stream, which runs the close callback above and frees rw,
  // so it must not be used or freed after this.
  const bool encoded = IMG_SavePNG_RW(surface, rw, 1) == 0;
  // Both steps report through one text, where empty means success; the file is not touched unless
  // the encoding succeeded.
  const std::string problem = encoded ? OutputFile::Write(path, png) : std::string(IMG_GetError());
  if (!problem.empty()) {
    Log::Error("screenshot " + path + " cannot be written: " + problem);
    return false;
  }
  Log::Info("screenshot written to " + path);
  return true;
}

// Reads back what has been drawn but not yet presented, so call it before SDL_RenderPresent, after
// which the back buffer's content is undefined. w and h must be the renderer's output size,
// because the whole output is copied into a surface of that size.
bool SavePng(SDL_Renderer* renderer, int w, int h, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
  if (!ok) Log::Error("screenshot " + path + " cannot be taken: " + SDL_GetError());
  ok = ok && WritePng(s, path);
  SDL_FreeSurface(s);
  return ok;
}

void UpdateWindowSize(SDL_Window* window, SDL_Renderer* renderer, InputFeed& feed) {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer, &pw, &ph);
  SDL_GetWindowSize(window, &ww, &wh);
  feed.Resize(pw, ph, ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f);
}

}  // namespace

std::string DefaultFontPath() {
  for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::exists(p)) return p;
  // With neither file there, the caller still gets a path, and the failure shows when the font is
  // opened.
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// Looks only at the environment and opens nothing, so SDL_Init can still fail afterwards. A
// variable that is set but empty counts as unset, and naming a video driver is enough without
// either display variable.
bool NativeApp::DisplayAvailable(std::string& why) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((!x || !*x) && (!wayland || !*wayland) && (!driver || !*driver)) {
    why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  return true;
}

namespace {

double lastFrameSeconds = 0.0;
int lastFrameWaiting = 0;

// Time a frame may spend making art and glyphs under a budget: while the first screen is not
// whole yet (the page's loading notice covers it), then for what a screen lacks, then ahead.
// A frame of the page stays within a phone's long-task limit and the ahead work within the
// time a 60 Hz frame leaves the game.
constexpr double kFirstScreenBudget = 0.030;
constexpr double kScreenBudget = 0.006;
constexpr double kAheadBudget = 0.010;
int windowsOpen = 0;  // a replay watched from the game opens a second window over the first

// One window's frames: events fed to the world, one world frame, the picture shown. A step
// function, so that a browser (which owns the frame loop) can run it once per animation frame.
class FrameLoop {
 public:
  FrameLoop(World& world, const NativeOptions& options, SDL_Window* window, SDL_Renderer* renderer,
            std::unique_ptr<ArtPrefetch> prefetch)
      : world_(world),
        options_(options),
        window_(window),
        renderer_(renderer),
        prefetch_(std::move(prefetch)) {
    render_ = world.GetSystem<RenderSystem>();
    input_ = world.GetSystem<InputSystem>();
    audio_ = world.GetSystem<AudioSystem>();
    if (!options.feed) ownFeed_ = std::make_unique<InputFeed>(world);
    feed_ = options.feed ? options.feed : ownFeed_.get();
    drawer_ = std::make_unique<SdlRenderer>(renderer, options.dataDir, DefaultFontPath());
    drawer_->Art().SetPrefetch(prefetch_.get());
    if (options.budgetTextures) drawer_->SetBudget(&budget_);
    if (render_) {
      render_->SetBackend(drawer_.get());
      if (options.windowInput) UpdateWindowSize(window, renderer, *feed_);
    }
    if (audio_)
      if (auto device = SdlAudio::Open()) audio_->SetBackend(std::move(device));
    services_ = world.GetSystem<Services>();
    if (services_)
      services_->SetUrlOpener([](const std::string& address) {
        Log::Info("open address: " + address);
#ifndef __EMSCRIPTEN__
        // A browser opens a new tab only from the touch's own event, which the page handles.
        if (SDL_OpenURL(address.c_str()) != 0) Log::Warning("cannot open " + address + ": " + SDL_GetError());
#endif
      });
    last_ = SDL_GetPerformanceCounter();
  }

  // The order matters: the systems let go of the drawer, the sound device and the opener first,
  // then the text drawer lets go of the warmer, and only then are the warmer and the drawer
  // destroyed. The warmer may still be null here if no step was run.
  ~FrameLoop() {
    if (render_) render_->SetBackend(nullptr);
    if (audio_) audio_->SetBackend(nullptr);
    if (services_) services_->SetUrlOpener(nullptr);
    drawer_->Text().SetWarmer(nullptr);
    warmer_.reset();  // its worker stops before the labels' font closes
    drawer_.reset();
  }

  // Runs one frame; false once the program should end.
  bool Step() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    FlushMove();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a breakpoint) must not become one huge step.
    behind_ += std::min(0.1, static_cast<double>(now - last_) / frequency);
    last_ = now;
    // A screenshot shows every label; other frames leave a label in glyphs not yet made to the
    // warmer for a frame or two.
    const bool last = options_.frames > 0 && frame_ + 1 >= options_.frames;
    drawer_->Text().SetWaitForGlyphs(last && !options_.screenshot.empty());
    int steps = 0;
    if (options_.frames > 0) {
      steps = 1;
      behind_ = 0.0;
    } else {
      for (; behind_ >= World::kHeadlessFrameTime; behind_ -= World::kHeadlessFrameTime) ++steps;
    }
    const int runs = steps * std::max(1, options_.liveSpeed ? *options_.liveSpeed : options_.speed);
    budget_.Start(whole_ ? kScreenBudget : kFirstScreenBudget);
    for (int i = 0; i < runs && running_; ++i) {
      if (options_.beforeFrame) options_.beforeFrame();
      if (services_ && services_->QuitRequested()) break;
      // Only the last world frame of this loop is shown: drawing the others too would cost a
      // slow device yet more frames to catch up.
      if (render_) render_->SetBackend(i + 1 < runs ? nullptr : drawer_.get());
      world_.Frame(World::kHeadlessFrameTime);
    }
    if (render_) {
      render_->SetBackend(drawer_.get());
      if (!options_.windowInput) FitRecordedWindow();
      // No world frame was due (a display faster than the game's 60 frames a second): the same
      // picture again, so the present never shows a back buffer left undrawn.
      if (runs == 0) drawer_->Present(render_->BuildDrawList(), render_->GetCamera());
    }
    // The first picture makes its labels itself, sooner than a worker still opening its font
    // (in the way of the window's first present); the warmer starts after it.
    if (!warmer_) {
      warmer_ = std::make_unique<GlyphWarmer>(DefaultFontPath());
      drawer_->Text().SetWarmer(warmer_.get());
    }
    lastFrameSeconds = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    // The first picture that draws anything and leaves nothing out is the first screen whole.
    whole_ = whole_ || (render_ && drawer_->Waiting() == 0 && drawer_->GeometryCalls() > 0);
    lastFrameWaiting = whole_ ? drawer_->Waiting() : std::max(1, drawer_->Waiting());
    if (options_.budgetTextures && lastFrameWaiting == 0) {
      budget_.Start(kAheadBudget);
      drawer_->MakeAhead();
    }
    if (input_ && input_->QuitRequested()) running_ = false;
    if (services_ && services_->QuitRequested()) running_ = false;
    if (options_.frames > 0 && ++frame_ >= options_.frames) running_ = false;
    if (!running_ && !options_.screenshot.empty() && render_) {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer_, &w, &h);
      screenshotFailed_ = !SavePng(renderer_, w, h, options_.screenshot);
    }
    SDL_RenderPresent(renderer_);
    if (options_.afterWindowFrame) options_.afterWindowFrame();
    if (options_.fps > 0) {
      double budget = 1.0 / options_.fps;
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    return running_;
  }

  // Watching a run: the picture is laid out for the window it was recorded in (the camera
  // follows the recording); the renderer scales that to this window, letterboxed, instead of
  // cutting it (a run from a tall phone watched on a small one).
  void FitRecordedWindow() {
    const Camera& camera = render_->GetCamera();
    const int w = camera.WindowWidth(), h = camera.WindowHeight();
    if (w <= 0 || h <= 0 || (w == logicalW_ && h == logicalH_)) return;
    SDL_RenderSetLogicalSize(renderer_, w, h);
    logicalW_ = w;
    logicalH_ = h;
  }

  // Whether the last frame's screenshot could not be written.
  bool Failed() const { return screenshotFailed_; }

 private:
  // A fast mouse sends many moves a frame; the game sees where the pointer ended, so the feed
  // (and a recording) gets one, and the moves stay in order with presses and releases.
  void Move(Vector2 p) { pendingMove_ = p; }
  // Pointer positions reach the game in whole eighths of a pixel, far finer than a finger or a
  // mouse can point, so that a run's recording holds a move in a byte or two a coordinate.
  static Vector2 Eighths(Vector2 p) { return {std::round(p.x * 8.0f) / 8.0f, std::round(p.y * 8.0f) / 8.0f}; }
  void FlushMove() {
    if (pendingMove_) feed_->Move(*pendingMove_);
    pendingMove_.reset();
  }

  void Handle(const SDL_Event& e) {
    if (e.type != SDL_MOUSEMOTION && e.type != SDL_FINGERMOTION) FlushMove();
    if (e.type == SDL_QUIT) {
      running_ = false;
      if (input_) input_->FeedQuit();
      return;
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == SDL_GetWindowID(window_))
      running_ = false;  // one window of several (a replay watched over the game) closed
    if (!options_.windowInput) {
      // Watching: 1, 2 and 4 set the speed; E exports; Escape or Back goes back.
      if (e.type != SDL_KEYDOWN || e.key.repeat) return;
      const SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_1 || key == SDLK_2 || key == SDLK_4)
        options_.speed = key == SDLK_1 ? 1 : key == SDLK_2 ? 2 : 4;
      if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) running_ = false;
      if (key == SDLK_e && options_.onExport) options_.onExport();
      return;
    }
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && render_)
          UpdateWindowSize(window_, renderer_, *feed_);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          feed_->Focus(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) feed_->Focus(true);
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) feed_->Key(static_cast<int>(KeyFrom(e.key.keysym.sym)), true);
        break;
      case SDL_KEYUP:
        feed_->Key(static_cast<int>(KeyFrom(e.key.keysym.sym)), false);
        break;
      // The game is played with one finger: the left button, or the first finger down, is it;
      // other buttons and fingers play no part.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && render_ &&
            ButtonFrom(e.button.button) == MouseButton::Left) {
          const Vector2 p =
              Eighths(render_->GetCamera().PointsToPixels({float(e.button.x), float(e.button.y)}));
          e.type == SDL_MOUSEBUTTONDOWN ? feed_->Press(p) : feed_->Release(p);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && render_)
          Move(Eighths(render_->GetCamera().PointsToPixels({float(e.motion.x), float(e.motion.y)})));
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
          feed_->Wheel(
              static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!render_) break;
        const Camera& cam = render_->GetCamera();
        const Vector2 p = Eighths({e.tfinger.x * cam.WindowWidth(), e.tfinger.y * cam.WindowHeight()});
        if (e.type == SDL_FINGERDOWN && !finger_) {
          finger_ = e.tfinger.fingerId;
          feed_->Press(p);
        } else if (finger_ && *finger_ == e.tfinger.fingerId) {
          if (e.type == SDL_FINGERMOTION) {
            Move(p);
          } else if (e.type == SDL_FINGERUP) {
            feed_->Release(p);
            finger_.reset();
          }
        }
        break;
      }
      default:
        break;
    }
  }

  World& world_;
  NativeOptions options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  RenderSystem* render_ = nullptr;
  InputSystem* input_ = nullptr;
  AudioSystem* audio_ = nullptr;
  Services* services_ = nullptr;
  std::unique_ptr<ArtPrefetch> prefetch_;
  FrameBudget budget_;
  std::unique_ptr<SdlRenderer> drawer_;
  std::unique_ptr<GlyphWarmer> warmer_;
  std::unique_ptr<InputFeed> ownFeed_;
  InputFeed* feed_ = nullptr;
  std::optional<SDL_FingerID> finger_;  // the finger that plays, while it is down
  std::optional<Vector2> pendingMove_;  // the last move of the events not yet fed
  double behind_ = 0.0;                 // real seconds not yet run as world frames
  Uint64 last_ = 0;
  int frame_ = 0;
  int logicalW_ = 0, logicalH_ = 0;  // the recorded window a watched run is scaled from
  bool fullscreen_ = false;
  bool whole_ = false;  // a picture with nothing left out was shown
  bool running_ = true;
  bool screenshotFailed_ = false;
};

}  // namespace

int NativeApp::Run(World& world, const NativeOptions& options) {
  // The window opens at the canvas's size: one art unit a pixel.
  auto prefetch = std::make_unique<ArtPrefetch>(options.dataDir + "/art", 1.0f);
#ifndef __EMSCRIPTEN__
  // Mesa's software rasteriser wakes a thread per core every frame, and with many cores
  // waking them costs the game thread more than they save (a sixth of its time in play).
  // Four still draw a 1080x1920 window at over 80 frames a second (two: about 50). Other
  // drivers ignore this; a value set outside wins.
  setenv("LP_NUM_THREADS", "4", 0);
#endif
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // one stream: touches stay touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    if (windowsOpen == 0) SDL_Quit();
    return 1;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (options.fps > 0 ? 0 : SDL_RENDERER_PRESENTVSYNC);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    if (windowsOpen == 0) SDL_Quit();
    return 1;
  }

  auto loop = std::make_unique<FrameLoop>(world, options, window, renderer, std::move(prefetch));
#ifdef __EMSCRIPTEN__
  // The browser owns the frame loop: one step per animation frame for the page's whole life.
  // This call does not return; the loop lives as long as the page.
  emscripten_set_main_loop_arg(
      [](void* self) {
        if (!static_cast<FrameLoop*>(self)->Step()) emscripten_cancel_main_loop();
      },
      loop.release(), 0, 1);
  return 0;
#else
  ++windowsOpen;
  while (loop->Step()) {
  }
  const bool loopFailed = loop->Failed();
  loop.reset();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  if (--windowsOpen == 0) SDL_Quit();
  return loopFailed ? 1 : 0;
#endif
}

double NativeApp::LastFrameSeconds() { return lastFrameSeconds; }

int NativeApp::LastFrameWaiting() { return lastFrameWaiting; }

bool WriteScreenshot(World& world, const std::string& dataDir, const std::string& path, int width,
                     int height) {
  auto* render = world.GetSystem<RenderSystem>();
  if (!render) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  bool ok = false;
  if (renderer) {
    // The camera belongs to the world and may be serving a window, so it is lent to the picture's
    // size and put back afterwards.
    Camera saved = render->GetCamera();
    render->GetCamera().SetWindowSize(width, height);
    {
      // The inner scope ends the drawer before its renderer is destroyed.
      SdlRenderer drawer(renderer, dataDir, DefaultFontPath());
      drawer.Present(render->BuildDrawList(), render->GetCamera());
    }
    // The software renderer draws into the surface itself, so the pixels need no reading back.
    ok = WritePng(surface, path);
    render->GetCamera() = saved;
    SDL_DestroyRenderer(renderer);
  }
  // Freed after the renderer, whose target it is.
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace Engine
