#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"

namespace Engine {

class Component;
class World;
struct RoutineState;

// A timed routine: a C++20 coroutine owned by a component. It starts when handed to
// Component::StartRoutine, runs synchronously to its first wait, and is resumed by the
// world once per frame when its wait is over. `co_await` another Routine to run it as a
// child and continue when it ends.
// A coroutine lambda's captures live in the lambda object, not in the routine: never start
// a routine from a temporary capturing lambda. Use member functions or pass values as
// parameters (parameters are copied into the routine).
// A child starting or ending hands over through the world's resume loop rather than
// resuming the next coroutine directly, so no build needs tail calls.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> parent;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames come from a free list by size, so starting a routine in play allocates nothing
    // once as many have run at once before.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  // Makes the free lists of this thread hold `count` frames of every size up to `bytes`, so
  // that that many routines of each size can run at once before one allocates.
  static void ReserveFrames(std::size_t bytes, std::size_t count);

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, Until, NextFrame };

struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0.0;
  std::function<bool()> until;
  uint64_t suspendFrame = 0;
  World* world = nullptr;
  bool handOver = false;  // leaf changed to a child or back to its parent: resume it now
  bool running = false;
  bool stopped = false;
  bool done = false;
};

// What a routine can wait for. None of them resumes in the frame the wait began.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0.0;
  std::function<bool()> until;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Wait for game seconds (scaled by the time scale; frozen while it is 0).
inline WaitAwaiter Wait(float seconds) { return {WaitKind::GameSeconds, seconds, {}}; }
// Wait for real seconds, whatever the time scale.
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
// Wait until the condition holds; it is tested once per frame.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0.0, std::move(condition)};
}
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }

// Names one started routine so that it can be stopped.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace Engine
