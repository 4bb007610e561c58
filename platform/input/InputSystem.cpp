/*
 * Queues raw device events as they arrive and turns them, once per frame, into touches, button and
 * key edges, wheel travel and focus changes. The Feed calls mostly just append to the queue;
 * OnInput ages the previous frame's state, applies the queue and rebuilds the list of touches.
 * OnPointerEvents then reads that list to send presses and releases to colliders, so it has to run
 * after OnInput. The left mouse button acts as a finger too, which lets the same touch code serve
 * mouse and touch screen.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"

namespace Engine {

// --- Raw events -----------------------------------------------------------------------

void InputSystem::FeedMouseButton(MouseButton button, bool down, Vector2 screen) {
  // Apply uses the button as an index into buttons_, so Count and above must not enter the queue.
  if (button >= MouseButton::Count) return;
  queue_.push_back({RawEvent::Kind::MouseButton, static_cast<int64_t>(button), down, screen});
}
void InputSystem::FeedMouseMotion(Vector2 screen) {
  queue_.push_back({RawEvent::Kind::MouseMotion, 0, false, screen});
}
void InputSystem::FeedTouchDown(int64_t sourceId, Vector2 screen) {
  queue_.push_back({RawEvent::Kind::TouchDown, sourceId, true, screen});
}
void InputSystem::FeedTouchMotion(int64_t sourceId, Vector2 screen) {
  queue_.push_back({RawEvent::Kind::TouchMotion, sourceId, true, screen});
}
void InputSystem::FeedTouchUp(int64_t sourceId, Vector2 screen) {
  queue_.push_back({RawEvent::Kind::TouchUp, sourceId, false, screen});
}
void InputSystem::FeedTouchCancel(int64_t sourceId) {
  queue_.push_back({RawEvent::Kind::TouchCancel, sourceId, false, {}});
}
void InputSystem::FeedKey(Key key, bool down) {
  // The same guard for the index into keys_.
  if (key >= Key::Count) return;
  queue_.push_back({RawEvent::Kind::Key, static_cast<int64_t>(key), down, {}});
}
void InputSystem::FeedMouseWheel(float notches) {
  // The notches travel in the x of the position, where Apply picks them up.
  queue_.push_back({RawEvent::Kind::Wheel, 0, false, {notches, 0.0f}});
}

void InputSystem::FeedFocus(bool focused) { queue_.push_back({RawEvent::Kind::Focus, 0, focused, {}}); }
// Takes effect at once, without waiting in the queue for the next frame.
void InputSystem::FeedQuit() { quitRequested_ = true; }

// --- Queries --------------------------------------------------------------------------

const Touch* InputSystem::FindTouch(int fingerId) const {
  // The result points into touches_, which OnInput clears and refills, so it must not be kept
  // across frames.
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

uint64_t InputSystem::SubscribeFocus(std::function<void(bool focused)> callback) {
  uint64_t id = nextSubscription_++;
  focusSubscriptions_.push_back({id, std::move(callback)});
  return id;
}

void InputSystem::UnsubscribeFocus(uint64_t id) {
  std::erase_if(focusSubscriptions_, [id](const FocusSubscription& s) { return s.id == id; });
}

const Camera& InputSystem::GetCamera() const {
  if (world)
    if (const RenderSystem* render = world->GetSystem<RenderSystem>()) return render->GetCamera();
  return defaultCamera_;
}

// --- The frame ------------------------------------------------------------------------

void InputSystem::BeginFrame(Edge& e) {
  e.down = false;
  // Down and up each last one frame. A tap pressed and released in frame N is down and held in N;
  // here, in N + 1, the waiting release makes it up and no longer held.
  e.up = e.upPending;
  if (e.upPending) e.held = false;
  e.upPending = false;
}

void InputSystem::PressEdge(Edge& e) {
  e.upPending = false;  // pressed again in the frame of a quick tap: still held
  // A repeated down while held gives no second down edge.
  if (e.held) return;
  e.held = true;
  e.down = true;
}

// Released in the frame it went down: it stays held this frame and comes up the next.
void InputSystem::ReleaseEdge(Edge& e) {
  if (!e.held) return;
  if (e.down)
    e.upPending = true;
  else {
    e.held = false;
    e.up = true;
  }
}

// Finds a finger that is still pressed. A pendingEnd of Began means that no end is waiting, so a
// finger already lifted is skipped and a new down from the same source starts another one. For the
// mouse the source id is ignored.
InputSystem::Finger* InputSystem::FindSource(int64_t sourceId, bool mouse) {
  for (Finger& f : fingers_)
    if (!f.released && f.pendingEnd == TouchPhase::Began && f.touch.fromMouse == mouse &&
        (mouse || f.sourceId == sourceId))
      return &f;
  return nullptr;
}

// Takes the lowest id not in use: with fingers 0 and 2 present the new one is 1. Released fingers
// stay in the list until the next OnInput, so their ids are not reused within the frame.
void InputSystem::StartFinger(int64_t sourceId, bool mouse, Vector2 screen) {
  int id = 0;
  while (
      std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.touch.fingerId == id; }))
    ++id;
  Finger f;
  f.sourceId = sourceId;
  f.frameStart = screen;
  f.touch.fingerId = id;
  f.touch.phase = TouchPhase::Began;
  f.touch.screen = screen;
  f.touch.startScreen = screen;
  f.touch.fromMouse = mouse;
  fingers_.push_back(f);
}

// A touch that ends in its first frame reports Began now and its end in the next frame, so readers
// see both phases.
void InputSystem::EndFinger(Finger& f, TouchPhase phase, Vector2 screen) {
  f.touch.screen = screen;
  if (f.touch.phase == TouchPhase::Began)
    f.pendingEnd = phase;  // keep the press visible for this frame
  else {
    f.touch.phase = phase;
    f.released = true;
  }
}

// Fingers end as Cancelled where they last were. Buttons and keys are reset outright instead of
// passing through ReleaseEdge, so no release is left waiting for the next frame.
void InputSystem::LoseFocus() {
  for (Finger& f : fingers_)
    if (!f.released && f.pendingEnd == TouchPhase::Began) EndFinger(f, TouchPhase::Cancelled, f.touch.screen);
  for (Edge& e : buttons_) e = {};
  for (Edge& e : keys_) e = {};
}

void InputSystem::Apply(const RawEvent& e, bool touchStream, std::vector<bool>& focusChanges) {
  using Kind = RawEvent::Kind;
  switch (e.kind) {
    case Kind::MouseButton: {
      mousePosition_ = e.screen;
      Edge& edge = buttons_[static_cast<size_t>(e.id)];
      bool left = e.id == static_cast<int64_t>(MouseButton::Left);
      if (e.down) {
        // While touches are active a left press makes no finger, so a tap reported both as touch
        // and as mouse counts once; the button edge is still set. The held test needs the state
        // from before PressEdge.
        if (left && !edge.held && !touchStream && !FindSource(0, true)) StartFinger(0, true, e.screen);
        PressEdge(edge);
      } else {
        // Not tied to touchStream: a mouse finger that began before the touches must still be able
        // to end.
        if (left)
          if (Finger* f = FindSource(0, true)) EndFinger(*f, TouchPhase::Ended, e.screen);
        ReleaseEdge(edge);
      }
      break;
    }
    case Kind::MouseMotion:
      mousePosition_ = e.screen;
      // Only the position changes here; OnInput decides afterwards whether the finger moved.
      if (Finger* f = FindSource(0, true)) f->touch.screen = e.screen;
      break;
    case Kind::TouchDown:
      if (Finger* f = FindSource(e.id, false))
        f->touch.screen = e.screen;  // a repeated down: the finger is already held
      else
        StartFinger(e.id, false, e.screen);
      break;
    case Kind::TouchMotion:
      if (Finger* f = FindSource(e.id, false)) f->touch.screen = e.screen;
      break;
    case Kind::TouchUp:
      if (Finger* f = FindSource(e.id, false)) EndFinger(*f, TouchPhase::Ended, e.screen);
      break;
    case Kind::TouchCancel:
      if (Finger* f = FindSource(e.id, false)) EndFinger(*f, TouchPhase::Cancelled, f->touch.screen);
      break;
    case Kind::Key:
      if (e.down)
        PressEdge(keys_[static_cast<size_t>(e.id)]);
      else
        ReleaseEdge(keys_[static_cast<size_t>(e.id)]);
      break;
    case Kind::Wheel:
      wheel_ += e.screen.x;
      break;
    case Kind::Focus:
      // A repeated report of the same state causes no edge and no callback.
      if (e.down == hasFocus_) break;
      hasFocus_ = e.down;
      if (hasFocus_)
        focusGained_ = true;
      else {
        focusLost_ = true;
        LoseFocus();
      }
      focusChanges.push_back(hasFocus_);
      break;
  }
}

// The order matters: old state is aged first, then events are applied, then touches are built, and
// listeners run last so that they see the finished frame.
void InputSystem::OnInput() {
  // Last frame's releases vanish; presses that ended in their first frame end now.
  std::erase_if(fingers_, [](const Finger& f) { return f.released; });
  for (Finger& f : fingers_) {
    f.frameStart = f.touch.screen;
    if (f.pendingEnd != TouchPhase::Began) {
      f.touch.phase = f.pendingEnd;
      // The finger is reported as ended during this frame and erased at the start of the next.
      f.released = true;
    } else {
      f.touch.phase = TouchPhase::Stationary;
    }
  }
  // Must come before the events are applied, or it would wipe the edges they set.
  for (Edge& e : buttons_) BeginFrame(e);
  for (Edge& e : keys_) BeginFrame(e);
  focusLost_ = focusGained_ = false;
  wheel_ = 0.0f;

  bool touchStream = std::any_of(fingers_.begin(), fingers_.end(),
                                 [](const Finger& f) { return !f.touch.fromMouse && !f.released; });
  // The whole queue is scanned beforehand, so a mouse press is held back even if the touch event
  // comes after it.
  for (const RawEvent& e : queue_) {
    if (e.kind == RawEvent::Kind::TouchDown || e.kind == RawEvent::Kind::TouchMotion ||
        e.kind == RawEvent::Kind::TouchUp || e.kind == RawEvent::Kind::TouchCancel)
      touchStream = true;
  }

  std::vector<bool> focusChanges;
  // The two buffers trade places every frame and keep their room: no allocation per frame.
  applying_.swap(queue_);
  for (const RawEvent& e : applying_) Apply(e, touchStream, focusChanges);
  applying_.clear();

  const Camera& camera = GetCamera();
  touches_.clear();
  for (Finger& f : fingers_) {
    Touch& t = f.touch;
    // Compares only the frame's first and last positions. Motions from x 10 to 14 to 19 give one
    // Moved touch with a delta of 9, while a finger that returns to its start stays Stationary.
    if (t.phase == TouchPhase::Stationary && !(t.screen == f.frameStart)) t.phase = TouchPhase::Moved;
    t.delta = t.screen - f.frameStart;
    t.world = camera.ScreenToWorld(t.screen);
    t.canvas = camera.ScreenToCanvas(t.screen);
    touches_.push_back(t);
  }

  // Listeners may subscribe or unsubscribe while they run: call a copy.
  for (bool focused : focusChanges) {
    std::vector<FocusSubscription> subscribers = focusSubscriptions_;
    for (const FocusSubscription& s : subscribers)
      if (s.fn) s.fn(focused);
  }
}

void InputSystem::OnPointerEvents() {
  PhysicsSystem* physics = world ? world->GetSystem<PhysicsSystem>() : nullptr;
  // A pressed object switched off (a pooled enemy, a hidden ship) drops the press, so it
  // does not reach the object's next use.
  std::erase_if(presses_, [](const ColliderPress& p) { return !p.object->ActiveInHierarchy(); });
  for (const Touch& t : touches_) {
    if (t.phase == TouchPhase::Began) {
      // Finger ids are reused, so an older press under this id must go before a new one is stored.
      std::erase_if(presses_, [&t](const ColliderPress& p) { return p.fingerId == t.fingerId; });
      if (!physics) continue;
      Collider* collider = physics->OverlapPoint(t.world, pressLayerMask_);
      if (!collider || !collider->gameObject->ActiveInHierarchy()) continue;
      GameObject* object = collider->gameObject;
      // Stored before the components are called, so that OnObjectDestroyed can remove it if one of
      // them destroys the object.
      presses_.push_back({t.fingerId, object});
      PointerEvent event = t.ToPointerEvent();
      object->ForEachActiveComponent([&event](Component& c) { ContactDispatch::PointerDown(c, event); });
    } else if (t.Ending()) {
      // The release goes to the pressed object wherever the finger is now.
      auto it = std::find_if(presses_.begin(), presses_.end(),
                             [&t](const ColliderPress& p) { return p.fingerId == t.fingerId; });
      if (it == presses_.end()) continue;
      GameObject* object = it->object;
      // Erased before the components are called, since they may change presses_ and leave the
      // iterator invalid.
      presses_.erase(it);
      // An earlier handler in this loop may have switched the object off since the sweep at the
      // top.
      if (!object->ActiveInHierarchy()) continue;
      PointerEvent event = t.ToPointerEvent();
      object->ForEachActiveComponent([&event](Component& c) { ContactDispatch::PointerUp(c, event); });
    }
  }
}

// presses_ holds plain pointers, so a destroyed object must be taken out before OnPointerEvents
// next looks at it.
void InputSystem::OnObjectDestroyed(GameObject& object) {
  std::erase_if(presses_, [&object](const ColliderPress& p) { return p.object == &object; });
}

}  // namespace Engine
