#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/DrawList.h"

namespace Engine {

// Draws its node's rectangle: the named sprite tinted by `color`, or a plain rectangle of
// `color` when `sprite` is empty. A fill cuts it for bars and cooldowns.
class UIImage : public Component {
 public:
  std::string sprite;  // art name, as for sprites; empty: plain colour
  Color color;
  FillDirection fill = FillDirection::None;
  float fillAmount = 1.0f;    // 0..1, when fill is not None
  float border = 0.0f;        // nine-slice: canvas units kept unstretched at each edge
  float cornerRadius = 0.0f;  // plain rectangles: rounded corners, canvas units
};

}  // namespace Engine
