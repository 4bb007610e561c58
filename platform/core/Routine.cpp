#include "platform/core/Routine.h"

#include "platform/core/World.h"

namespace Engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) return p.parent;
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  RoutineState* state = parent.promise().state;
  if (state && state->stopped) return std::noop_coroutine();
  handle_.promise().state = state;
  handle_.promise().parent = parent;
  if (state) state->leaf = handle_;
  return handle_;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineState* state = h.promise().state;
  if (!state) return;
  state->leaf = h;
  state->wait = kind;
  state->until = std::move(until);
  state->suspendFrame = state->world->FrameCount();
  if (kind == WaitKind::GameSeconds) state->resumeAt = state->world->Time() + seconds;
  if (kind == WaitKind::RealSeconds) state->resumeAt = state->world->UnscaledTime() + seconds;
}

}  // namespace Engine
