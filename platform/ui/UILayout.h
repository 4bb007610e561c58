#pragma once
#include "platform/core/GameObject.h"
#include "platform/render/Rect.h"

// Private to the UI module: where nodes lie on the canvas.
namespace Engine::UILayout {

inline constexpr Rect kCanvasRect{-270.0f, -480.0f, 540.0f, 960.0f};

struct Box {
  Rect rect = kCanvasRect;
  Vector2 scale{1, 1};  // accumulated localScale, applied to the children's offsets and sizes
};

// The box of an object inside its parent's box. A canvas covers the whole canvas; an
// object without a node passes its parent's box on.
Box Place(const GameObject& object, const Box& parent);
// The same, worked out through every parent.
Box Of(const GameObject& object);

}  // namespace Engine::UILayout
