/*
 * Works out a node's rectangle and scale from its parent's box; Of recurses to the root and places
 * downwards from there.
 */
#include "platform/ui/UILayout.h"

#include "platform/ui/UICanvas.h"
#include "platform/ui/UINode.h"

namespace Engine::UILayout {

Box Place(const GameObject& object, const Box& parent) {
  if (object.GetComponent<UICanvas>()) return {};
  const UINode* node = object.GetComponent<UINode>();
  if (!node) return parent;
  const Rect& p = parent.rect;
  Vector2 s = parent.scale;
  Vector2 own{object.transform.localScale.x, object.transform.localScale.y};
  Vector2 a0{p.x + p.width * node->anchorMin.x, p.y + p.height * node->anchorMin.y};
  Vector2 a1{p.x + p.width * node->anchorMax.x, p.y + p.height * node->anchorMax.y};
  Vector2 offset{object.transform.localPosition.x, object.transform.localPosition.y};
  Vector2 center{(a0.x + a1.x) * 0.5f + offset.x * s.x, (a0.y + a1.y) * 0.5f + offset.y * s.y};
  // Own scale applies to the size and is handed to the children, but not to the node's own offset.
  // With a parent 540 wide, anchors 0 and 1, size.x -20 and scales of 1, the width is 520.
  Vector2 size{(a1.x - a0.x + node->size.x * s.x) * own.x, (a1.y - a0.y + node->size.y * s.y) * own.y};
  return {Rect::FromCenter(center, size), {s.x * own.x, s.y * own.y}};
}

Box Of(const GameObject& object) {
  Box parent = object.Parent() ? Of(*object.Parent()) : Box{};
  return Place(object, parent);
}

}  // namespace Engine::UILayout
