/*
 * Answers where a node lies by recomputing its box through the parents on every call, and whether
 * it stops presses.
 */
#include "platform/ui/UINode.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIScrollView.h"

namespace Engine {

Rect UINode::CanvasRect() const { return UILayout::Of(*gameObject).rect; }

bool UINode::TakesInput() const {
  return takesInput || gameObject->GetComponent<UIButton>() || gameObject->GetComponent<UIScrollView>();
}

}  // namespace Engine
