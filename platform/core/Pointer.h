#pragma once
#include "platform/core/Vector.h"

namespace Engine {

// A press, release or click delivered to the object under a finger.
struct PointerEvent {
  int fingerId = 0;
  Vector2 screen;  // pixels of the window, origin top-left
  Vector2 world;   // play-field units through the main camera
  Vector2 canvas;  // units of the 540 x 960 UI canvas, origin at its centre, y up
};

}  // namespace Engine
