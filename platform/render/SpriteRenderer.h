#pragma once
#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/render/Color.h"

namespace Engine {

class RenderSystem;

// Draws a named piece of art ("ship" is data/art/ship.svg) centred on its object, turned
// and scaled with the object's transform. Drawn while the object is active in the
// hierarchy, the component is enabled and `visible` is set.
class SpriteRenderer : public Component {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::string spriteName, Vector2 worldSize = {1, 1})
      : sprite(std::move(spriteName)), size(worldSize) {}
  ~SpriteRenderer() override;

  std::string sprite;  // empty: a plain rectangle of `color`
  Vector2 size{1, 1};  // world units before the transform's scale
  Color color;         // tint and alpha
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;  // higher draws on top; ties in creation order
  bool visible = true;
  Vector2 uvOffset;        // texture scroll (a moving laser beam, the background)
  Vector2 uvRepeat{1, 1};  // texture repeats across the quad

 protected:
  void Awake() override;

 private:
  friend class RenderSystem;
  RenderSystem* system_ = nullptr;
};

}  // namespace Engine
