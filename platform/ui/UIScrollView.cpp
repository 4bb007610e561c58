/*
 * Scrolls by moving the content's localPosition, with the allowed range worked out anew from the
 * viewport and content rectangles in canvas units. The other setters turn their goal into an
 * offset and pass it to ScrollBy, which alone clamps and writes.
 */
#include "platform/ui/UIScrollView.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UINode.h"

namespace Engine {
namespace {

// The content's offset range on one axis, as the position of its low edge: [lo, hi].
// Vertical content rests with its top at the viewport's top; horizontal with its left
// at the viewport's left.
struct Range {
  float lo, hi;
};
// A view from y -100 to 100 with content 500 high gives [-400, -100]: top edges meet at -400,
// bottom edges at -100. Content that fits gives lo == hi, which pins it.
Range Vertical(const Rect& view, const Rect& content) {
  float extra = std::max(0.0f, content.height - view.height);
  float restTop = view.y + view.height;
  return {restTop - content.height, restTop - content.height + extra};
}
Range Horizontal(const Rect& view, const Rect& content) {
  float extra = std::max(0.0f, content.width - view.width);
  return {view.x - extra, view.x};
}

}  // namespace

void UIScrollView::ScrollBy(Vector2 delta) {
  if (!content) return;
  Rect view = UILayout::Of(*gameObject).rect;
  UILayout::Box box = UILayout::Of(*content->gameObject);
  Vector2 move;
  if (horizontal) {
    Range r = Horizontal(view, box.rect);
    // The difference to the clamped place, so even a zero delta pulls content back into range.
    move.x = std::clamp(box.rect.x + delta.x, r.lo, r.hi) - box.rect.x;
  }
  if (vertical) {
    Range r = Vertical(view, box.rect);
    move.y = std::clamp(box.rect.y + delta.y, r.lo, r.hi) - box.rect.y;
  }
  // The offset is in the parent's units: undo the scale above the content.
  const GameObject* parent = content->gameObject->Parent();
  // With a parent scale of 2, a move of 30 canvas units changes localPosition by 15. An axis
  // scaled to zero is left alone.
  Vector2 parentScale = parent ? UILayout::Of(*parent).scale : Vector2{1, 1};
  Vector3& p = content->gameObject->transform.localPosition;
  if (parentScale.x != 0.0f) p.x += move.x / parentScale.x;
  if (parentScale.y != 0.0f) p.y += move.y / parentScale.y;
}

Vector2 UIScrollView::NormalizedPosition() const {
  Vector2 out{0.0f, 1.0f};
  if (!content) return out;
  Rect view = UILayout::Of(*gameObject).rect;
  Rect c = content->CanvasRect();
  Range h = Horizontal(view, c), v = Vertical(view, c);
  // Scrolling right lowers the content's x, hence the count down from hi. An axis with no room to
  // scroll keeps its default and avoids a division by zero.
  if (h.hi > h.lo) out.x = (h.hi - c.x) / (h.hi - h.lo);
  if (v.hi > v.lo) out.y = (v.hi - c.y) / (v.hi - v.lo);
  return out;
}

void UIScrollView::SetNormalizedPosition(Vector2 position) {
  if (!content) return;
  Rect view = UILayout::Of(*gameObject).rect;
  Rect c = content->CanvasRect();
  Range h = Horizontal(view, c), v = Vertical(view, c);
  float x = h.hi - std::clamp(position.x, 0.0f, 1.0f) * (h.hi - h.lo);
  float y = v.hi - std::clamp(position.y, 0.0f, 1.0f) * (v.hi - v.lo);
  ScrollBy({x - c.x, y - c.y});
}

void UIScrollView::ScrollTo(const UINode& child) {
  Rect view = UILayout::Of(*gameObject).rect;
  Rect r = child.CanvasRect();
  Vector2 delta;
  if (r.x < view.x)
    delta.x = view.x - r.x;
  else if (r.x + r.width > view.x + view.width)
    delta.x = view.x + view.width - (r.x + r.width);
  // A node overhanging the view at both ends is aligned by its top, as on the other axis by its
  // left.
  if (r.y + r.height > view.y + view.height)
    delta.y = view.y + view.height - (r.y + r.height);
  else if (r.y < view.y)
    delta.y = view.y - r.y;
  ScrollBy(delta);
}

}  // namespace Engine
