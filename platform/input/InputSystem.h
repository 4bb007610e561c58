#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/System.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/render/Camera.h"

namespace Engine {

// This frame's touches, mouse and keys, built in OnInput() from the raw events a back end
// fed in since the last frame; then, in OnPointerEvents(), presses on colliders.
//
// One stream of touches: the mouse's left button is finger 0 on the desktop, but a frame
// whose events include real touch events, or in which a real finger is held, ignores mouse
// presses for touches (back ends such as SDL deliver every tap a second time as a mouse
// click). A mouse press already held goes on moving and ends normally. Mouse buttons and
// position answer GetMouseButton* / MousePosition from the mouse events either way.
//
// A press and release inside one frame is not lost: the press shows this frame (Began, key
// or button down and held) and the release the next.
//
// Presses on colliders: a touch that begins over a collider (PhysicsSystem::OverlapPoint at
// its world point, on the press layers) reports OnPointerDown to the enabled components of
// that collider's object, and its end (released or cancelled) reports OnPointerUp to the
// same object wherever the finger is then; each only while the object is active (an
// object switched off during the press gets no release, even if it is back on by then).
//
// Positions are screen pixels; world and canvas points go through the RenderSystem's
// camera (a default 540 x 960 camera when the world has none).
class InputSystem : public System {
 public:
  // Room for a burst of events between two frames (a tap, a drag, a key) from the start: the
  // first burst larger than any before it, in play, grows nothing.
  InputSystem() {
    queue_.reserve(kEventRoom);
    applying_.reserve(kEventRoom);
  }

  // --- Raw events from the back end, between frames ---
  void FeedMouseButton(MouseButton button, bool down, Vector2 screen);
  void FeedMouseMotion(Vector2 screen);
  // `sourceId` is the back end's finger identity; touches get small ids of their own.
  void FeedTouchDown(int64_t sourceId, Vector2 screen);
  void FeedTouchMotion(int64_t sourceId, Vector2 screen);
  void FeedTouchUp(int64_t sourceId, Vector2 screen);
  void FeedTouchCancel(int64_t sourceId);
  void FeedKey(Key key, bool down);
  // Wheel notches: positive away from the user (scroll up), negative toward.
  void FeedMouseWheel(float notches);
  void FeedFocus(bool focused);
  void FeedQuit();

  // --- This frame ---
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  // The touch of that finger this frame, or nullptr.
  const Touch* FindTouch(int fingerId) const;

  bool GetMouseButton(MouseButton button) const { return Button(button).held; }
  bool GetMouseButtonDown(MouseButton button) const { return Button(button).down; }
  bool GetMouseButtonUp(MouseButton button) const { return Button(button).up; }
  Vector2 MousePosition() const { return mousePosition_; }
  // The wheel's notches turned this frame (positive: up).
  float MouseWheel() const { return wheel_; }

  bool GetKey(Key key) const { return KeyState(key).held; }
  bool GetKeyDown(Key key) const { return KeyState(key).down; }
  bool GetKeyUp(Key key) const { return KeyState(key).up; }

  // Focus: losing it cancels every touch and releases every key and button (without
  // up edges, so nothing fires on the way out). The game pauses on FocusLost().
  bool HasFocus() const { return hasFocus_; }
  bool FocusLost() const { return focusLost_; }
  bool FocusGained() const { return focusGained_; }
  // Called in OnInput() on each change, with the new state.
  uint64_t SubscribeFocus(std::function<void(bool focused)> callback);
  void UnsubscribeFocus(uint64_t id);

  // The window was asked to close; stays set.
  bool QuitRequested() const { return quitRequested_; }

  // Colliders on these layers take presses (bit n: layer n).
  void SetPressLayerMask(uint32_t mask) { pressLayerMask_ = mask; }
  uint32_t PressLayerMask() const { return pressLayerMask_; }

  // The camera the screen points go through.
  const Camera& GetCamera() const;

  void OnInput() override;
  void OnPointerEvents() override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  struct Edge {
    bool held = false;
    bool down = false;
    bool up = false;
    bool upPending = false;  // released in the frame it went down
  };
  struct RawEvent {
    enum class Kind {
      MouseButton,
      MouseMotion,
      TouchDown,
      TouchMotion,
      TouchUp,
      TouchCancel,
      Key,
      Focus,
      Wheel
    };
    Kind kind;
    int64_t id = 0;  // button, finger source or key
    bool down = false;
    Vector2 screen;
  };
  struct Finger {
    Touch touch;
    int64_t sourceId = 0;
    Vector2 frameStart;
    TouchPhase pendingEnd = TouchPhase::Began;  // Began: none
    bool released = false;                      // Ended or Cancelled shown; goes next frame
  };
  struct ColliderPress {
    int fingerId;
    GameObject* object;
  };
  struct FocusSubscription {
    uint64_t id;
    std::function<void(bool)> fn;
  };

  const Edge& Button(MouseButton b) const { return buttons_[static_cast<size_t>(b)]; }
  const Edge& KeyState(Key k) const { return keys_[static_cast<size_t>(k)]; }
  static void BeginFrame(Edge& e);
  static void PressEdge(Edge& e);
  static void ReleaseEdge(Edge& e);
  void Apply(const RawEvent& e, bool touchStream, std::vector<bool>& focusChanges);
  Finger* FindSource(int64_t sourceId, bool mouse);
  void StartFinger(int64_t sourceId, bool mouse, Vector2 screen);
  void EndFinger(Finger& f, TouchPhase phase, Vector2 screen);
  void LoseFocus();

  static constexpr size_t kEventRoom = 64;
  std::vector<RawEvent> queue_;
  std::vector<RawEvent> applying_;  // last frame's queue while it is applied
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::array<Edge, static_cast<size_t>(MouseButton::Count)> buttons_{};
  std::array<Edge, static_cast<size_t>(Key::Count)> keys_{};
  Vector2 mousePosition_;
  float wheel_ = 0.0f;
  bool hasFocus_ = true;
  bool focusLost_ = false;
  bool focusGained_ = false;
  bool quitRequested_ = false;
  std::vector<FocusSubscription> focusSubscriptions_;
  uint64_t nextSubscription_ = 1;
  std::vector<ColliderPress> presses_;
  uint32_t pressLayerMask_ = 0xFFFFFFFFu;
  Camera defaultCamera_;
};

}  // namespace Engine
