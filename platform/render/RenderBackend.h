#pragma once
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"

namespace Engine {

// A device that shows a frame (the SDL window, a screenshot writer). It reads the list
// during the call only; the list is rebuilt next frame.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Present(const DrawList& list, const Camera& camera) = 0;
};

// Something that adds items to each frame's list after the world's sprites and particles:
// the UI system appends its canvas items this way.
class DrawSource {
 public:
  virtual ~DrawSource() = default;
  virtual void AppendDraw(DrawList& list) = 0;
};

}  // namespace Engine
