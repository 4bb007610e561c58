#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace Engine {

class UINode;

// Its node is the viewport: `content` (a node below it, usually a direct child taller or
// wider than the viewport) moves under it, dragged by the pointer, and what falls outside
// the viewport is neither drawn nor hit. The content always stays over the viewport:
// content smaller than the viewport stays at its top (or left) edge.
// Needs a UINode on the same object.
class UIScrollView : public Component {
 public:
  UINode* content = nullptr;
  bool vertical = true;
  bool horizontal = false;

  // Moves the content by a canvas-unit offset (as a drag does), clamped.
  void ScrollBy(Vector2 delta);
  // x: 0 shows the left edge, 1 the right; y: 1 shows the top, 0 the bottom.
  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  // Scrolls as little as needed to bring a node below the content into view.
  void ScrollTo(const UINode& child);
};

}  // namespace Engine
