#pragma once
#include "platform/core/Pointer.h"
#include "platform/core/Vector.h"

namespace Engine {

// Began: first frame of a press. Moved / Stationary: held, with or without motion this frame.
// Ended / Cancelled: released (or taken away, e.g. by a focus loss); shown for one frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger in this frame.
struct Touch {
  // The smallest number not used by another finger when this one went down: the first
  // finger (or the mouse) is 0.
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 screen;       // window pixels, origin top-left
  Vector2 delta;        // screen motion since the last frame
  Vector2 startScreen;  // where the press began
  Vector2 world;        // through the camera
  Vector2 canvas;       // UI canvas units
  bool fromMouse = false;

  bool Ending() const { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }
  PointerEvent ToPointerEvent() const { return {fingerId, screen, world, canvas}; }
};

}  // namespace Engine
