/*
 * Carries a component's enabled switch, its named message handlers, its delayed calls and its
 * routines. Handlers are stored here and run by ReceiveMessage, while timers and routines go to
 * the world with this component as their owner. The world is reached through gameObject, so those
 * calls need the component to be attached first.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Engine {

World& Component::GetWorld() const { return gameObject->GetWorld(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject && gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Only the flag changes while the component is unattached, its object is inactive or a build is
  // running; otherwise the world is told at once.
  if (!gameObject || !gameObject->ActiveInHierarchy() || GetWorld().Building()) return;
  if (enabled)
    GetWorld().ActivateComponent(this);
  else
    GetWorld().DeactivateComponent(this);
}

void Component::Handle(std::string name, std::function<void()> fn) {
  AddHandler({std::move(name), [fn = std::move(fn)](const std::any&) { fn(); }});
}

void Component::AddHandler(NamedHandler handler) {
  // Growing handlers_ inside the ReceiveMessage loop could move the function that is running, so a
  // handler registered by another handler waits in handlersAdded_.
  if (handlerDepth_ > 0)
    handlersAdded_.push_back(std::move(handler));
  else
    handlers_.push_back(std::move(handler));
}

bool Component::HandlesMessage(std::string_view name) const {
  for (const auto& h : handlers_)
    if (h.name == name) return true;
  return false;
}

bool Component::ReceiveMessage(std::string_view name, const std::any& arg) {
  bool handled = false;
  ++handlerDepth_;
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i].name != name) continue;
    handlers_[i].fn(arg);
    handled = true;
  }
  // Only the outermost call merges the waiting handlers. If a handler sends this component another
  // message, the depth goes to 2 and the inner call returns at 1, leaving both lists alone. A new
  // handler therefore misses the message during which it was registered.
  if (--handlerDepth_ == 0 && !handlersAdded_.empty()) {
    for (auto& h : handlersAdded_) handlers_.push_back(std::move(h));
    handlersAdded_.clear();
  }
  return handled;
}

void Component::ReportBadArgument() const {
  Log::Error("message handler on '" + (gameObject ? gameObject->name : std::string("?")) +
             "' received an argument of the wrong type");
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  GetWorld().ScheduleInvoke(this, std::move(name), delay, -1.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn) {
  GetWorld().ScheduleInvoke(this, std::move(name), delay, rate, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { GetWorld().CancelInvokes(this, name, false); }
void Component::CancelInvoke() { GetWorld().CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return GetWorld().HasInvoke(this, name); }

RoutineHandle Component::StartRoutine(Routine routine) {
  // An inactive object gets an empty handle back; StopRoutine tests the handle before using its
  // id.
  if (!gameObject->ActiveInHierarchy()) {
    Log::Warning("routine not started: '" + gameObject->name + "' is inactive");
    return {};
  }
  return GetWorld().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (handle) GetWorld().StopRoutine(handle.id);
}

void Component::StopAllRoutines() { GetWorld().StopRoutinesOf(this); }

}  // namespace Engine
