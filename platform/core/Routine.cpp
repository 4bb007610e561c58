/*
 * Recycles coroutine frames and moves control between a routine, its children and its waits. A
 * parent and its children share one RoutineState, whose leaf is the coroutine to resume next.
 * Starting or ending a child changes leaf and sets handOver; a wait records its kind and deadline
 * there instead.
 */
#include "platform/core/Routine.h"

#include "platform/core/World.h"

namespace Engine {

namespace {

// Free coroutine frames by size in steps of 64 bytes, up to 4 KiB; larger ones go to the heap.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;

// The link is stored in the free frame's own first bytes, so the lists need no memory of their
// own.
struct FrameList {
  void* next = nullptr;
};

std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }

// Routines run on the game thread; each thread keeps its own lists all the same.
thread_local FrameList* g_freeFrames[kFrameClasses] = {};

}  // namespace

// A 100-byte frame is class 2 and gets a 128-byte block, which any later frame of 65 to 128 bytes
// can reuse. Class 63, 4032 bytes, is the largest one recycled.
void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses) return ::operator new(size);
  if (FrameList* frame = g_freeFrames[c]) {
    g_freeFrames[c] = static_cast<FrameList*>(frame->next);
    return frame;
  }
  return ::operator new(c* kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  auto* node = static_cast<FrameList*>(frame);
  node->next = g_freeFrames[c];
  g_freeFrames[c] = node;
}

void Routine::ReserveFrames(std::size_t bytes, std::size_t count) {
  for (std::size_t c = 1; c <= FrameClass(bytes) && c < kFrameClasses; ++c) {
    std::size_t free = 0;
    // Frames already free count towards the target, so a repeated call adds only what is short.
    for (FrameList* f = g_freeFrames[c]; f && free < count; f = static_cast<FrameList*>(f->next)) ++free;
    for (; free < count; ++free) {
      auto* node = static_cast<FrameList*>(::operator new(c* kFrameStep));
      node->next = g_freeFrames[c];
      g_freeFrames[c] = node;
    }
  }
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (!p.state) return;  // a child run outside a world: its parent goes on in await_suspend
  if (p.parent) {
    p.state->leaf = p.parent;
    p.state->handOver = true;
  } else {
    p.state->done = true;
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  // Without this test a self-move would destroy the frame and keep its handle.
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) noexcept {
  RoutineState* state = parent.promise().state;
  handle_.promise().parent = parent;
  if (!state) {
    handle_.resume();
    // False lets the parent go on at once, as the child has already finished.
    return !handle_.done();
  }
  // A stopped routine stays suspended, and its child never begins.
  if (state->stopped) return true;
  handle_.promise().state = state;
  state->leaf = handle_;
  state->handOver = true;
  return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineState* state = h.promise().state;
  if (!state) return;
  state->leaf = h;
  state->wait = kind;
  state->until = std::move(until);
  state->suspendFrame = state->world->FrameCount();
  // The deadline is absolute on the matching clock: Wait(2) at Time() 10 gives resumeAt 12.
  if (kind == WaitKind::GameSeconds) state->resumeAt = state->world->Time() + seconds;
  if (kind == WaitKind::RealSeconds) state->resumeAt = state->world->UnscaledTime() + seconds;
}

}  // namespace Engine
