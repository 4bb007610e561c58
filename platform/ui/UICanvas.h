#pragma once
#include "platform/core/Component.h"

namespace Engine {

// The root of a UI tree: its object covers the whole canvas, and the nodes below it are
// drawn in hierarchy order (later siblings and children on top). Canvases draw by sort
// order (higher on top; equal orders in creation order). A canvas below another is drawn
// as a tree of its own, by its own order.
class UICanvas : public Component {
 public:
  int sortOrder = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Engine
