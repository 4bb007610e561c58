#pragma once
#include <cstdint>

namespace Engine {

// The keys a game reads, independent of any back end's key codes. Back is the phone's back
// button (a desktop back end maps it from the browser-back or AC-back key).
enum class Key : uint8_t {
  Unknown,
  Escape,
  Space,
  Return,
  Back,
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

}  // namespace Engine
