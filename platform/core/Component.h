#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Message.h"
#include "platform/core/Pointer.h"
#include "platform/core/Routine.h"

namespace Engine {

class Collider;
class GameObject;
class Transform;
class World;

namespace detail {
// Message arguments arrive as std::any; numbers are converted between the usual kinds so
// that SendMessage("OnHit", 2) reaches a handler taking a float. A large argument may come as
// std::cref(value), which std::any holds without the heap; the handler takes it as a value.
template <class A>
bool ArgAs(const std::any& arg, A& out) {
  if (const A* p = std::any_cast<A>(&arg)) {
    out = *p;
    return true;
  }
  if (const auto* r = std::any_cast<std::reference_wrapper<const A>>(&arg)) {
    out = r->get();
    return true;
  }
  if constexpr (std::is_arithmetic_v<A> || std::is_enum_v<A>) {
    if (const float* f = std::any_cast<float>(&arg)) {
      out = static_cast<A>(*f);
      return true;
    }
    if (const double* d = std::any_cast<double>(&arg)) {
      out = static_cast<A>(*d);
      return true;
    }
    if (const int* i = std::any_cast<int>(&arg)) {
      out = static_cast<A>(*i);
      return true;
    }
  }
  return false;
}

// Whether a handler of type F takes A itself (by value or by reference to const), not
// something A converts to.
template <class A, class F>
constexpr bool TakesExactly() {
  using Signature = decltype(std::function{std::declval<F>()});
  return std::is_same_v<Signature, std::function<void(A)>> ||
         std::is_same_v<Signature, std::function<void(const A&)>>;
}
}  // namespace detail

// A behaviour attached to a GameObject. The world calls the lifecycle hooks in this
// order: Awake (once, when first active in the hierarchy), OnEnable (every activation),
// Start (once, before the first Update), Update (each frame), FixedUpdate (each physics
// step), OnDisable (every deactivation and before destruction), OnDestroy.
class Component {
  struct NamedHandler {
    std::string name;
    std::function<void(const std::any&)> fn;
  };
  void AddHandler(NamedHandler handler);

 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;

  World& GetWorld() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Messages: handlers are registered by name (usually in the constructor or Awake).
  void Handle(std::string name, std::function<void()> fn);
  template <class A>
  void Handle(std::string name, std::function<void(A)> fn) {
    AddHandler({std::move(name), [fn = std::move(fn), this](const std::any& arg) {
                  std::decay_t<A> value{};
                  if (detail::ArgAs(arg, value))
                    fn(value);
                  else
                    ReportBadArgument();
                }});
  }
  template <class C>
  void Handle(std::string name, void (C::*method)()) {
    Handle(std::move(name), std::function<void()>([this, method] { (static_cast<C*>(this)->*method)(); }));
  }
  template <class C, class A>
  void Handle(std::string name, void (C::*method)(A)) {
    Handle<A>(std::move(name),
              std::function<void(A)>([this, method](A a) { (static_cast<C*>(this)->*method)(a); }));
  }
  // Typed messages: the handler must take exactly the message's argument.
  template <class F>
  void Handle(const Message<>& message, F fn) {
    static_assert(std::is_invocable_r_v<void, F>, "the handler of a message without argument takes none");
    Handle(std::string(message.name), std::function<void()>(std::move(fn)));
  }
  template <class A, class F>
  void Handle(const Message<A>& message, F fn) {
    static_assert(detail::TakesExactly<A, F>(),
                  "the handler takes another argument than the message carries");
    Handle<A>(std::string(message.name), std::function<void(A)>(std::move(fn)));
  }
  template <class C>
  void Handle(const Message<>& message, void (C::*method)()) {
    Handle(std::string(message.name), method);
  }
  template <class C, class A, class M>
  void Handle(const Message<A>& message, void (C::*method)(M)) {
    static_assert(std::is_same_v<std::remove_cvref_t<M>, A>,
                  "the handler takes another argument than the message carries");
    Handle(std::string(message.name), method);
  }
  bool HandlesMessage(std::string_view name) const;
  // Calls the handler of that name, if any; returns whether there was one.
  bool ReceiveMessage(std::string_view name, const std::any& arg);

  // Delayed calls on game time. Without a function, the handler of that name is called.
  // They keep their schedule while the object is switched off and end with the component.
  void Invoke(std::string name, float delay, std::function<void()> fn = {});
  void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn = {});
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Timed routines. They end when the component's object is switched off or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A type without its own Update or FixedUpdate says so on the first call, and the world's
  // passes skip it from then on.
  virtual void Update() { noUpdate_ = true; }
  virtual void FixedUpdate() { noFixedUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts, delivered after the physics step while both objects are active.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}
  // Presses that began on this object's collider or UI node, and their release.
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}

 private:
  friend class World;
  friend class GameObject;
  friend class ContactDispatch;

  void ReportBadArgument() const;

  std::vector<NamedHandler> handlers_;
  std::vector<NamedHandler> handlersAdded_;  // registered while a handler ran
  int handlerDepth_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  bool noUpdate_ = false;
  bool noFixedUpdate_ = false;
  size_t registryIndex_ = 0;
  size_t startIndex_ = 0;  // its place in the world's start queue while startQueued_
};

// Lets the physics, input and UI modules deliver events to components' protected hooks.
class ContactDispatch {
 public:
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void CollisionEnter(Component& c, Collider& other) { c.OnCollisionEnter(other); }
  static void PointerDown(Component& c, const PointerEvent& e) { c.OnPointerDown(e); }
  static void PointerUp(Component& c, const PointerEvent& e) { c.OnPointerUp(e); }
  static void PointerClick(Component& c, const PointerEvent& e) { c.OnPointerClick(e); }
};

}  // namespace Engine
