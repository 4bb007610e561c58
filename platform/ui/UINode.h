#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/render/Rect.h"

namespace Engine {

// A rectangle of the UI, laid out on the 540 x 960 canvas (units, origin at its centre,
// y up) relative to the nearest parent node (or the whole canvas).
//
// Its centre is the transform's localPosition, measured from its anchor point in the
// parent. With the default anchors (0.5, 0.5) that is the parent's centre and `size` is
// the node's size. Anchors apart on an axis stretch the node with the parent there: it
// spans the anchors' part of the parent plus `size` (negative: an inset on both sides
// together). localScale scales the node and its children about its centre (button
// feedback tweens it); rotation is ignored.
//
// A node is shown and hit while its object is active in the hierarchy.
class UINode : public Component {
 public:
  Vector2 size{100, 100};
  Vector2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent's rectangle, from its bottom-left
  Vector2 anchorMax{0.5f, 0.5f};
  // Presses stop at this node (images behind a panel, a backdrop). Buttons and scroll
  // views take input whatever this says.
  bool takesInput = false;

  // Fills the parent on both axes, inset by `margin` on every side.
  void Stretch(float margin = 0.0f) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    size = {-2 * margin, -2 * margin};
  }

  // Where the node is now, in canvas units (bottom-left corner, y up).
  Rect CanvasRect() const;
  bool TakesInput() const;
};

}  // namespace Engine
