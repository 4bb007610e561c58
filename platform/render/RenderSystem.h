#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/System.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderBackend.h"

namespace Engine {

class ParticleEmitter;
class SpriteRenderer;

// Owns the camera and, at the draw step of each frame, turns every active, visible sprite
// and particle emitter into a sorted DrawList, lets the draw sources (the UI) append to
// it, and hands it to the attached back end.
//
// The list is built only while a back end is attached or a list is requested, so headless
// runs pay nothing for drawing.
class RenderSystem : public System {
 public:
  RenderSystem() = default;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;
  ~RenderSystem() override;

  Camera& GetCamera() { return camera_; }
  const Camera& GetCamera() const { return camera_; }

  // Not owned; nullptr detaches. The back end must outlive its attachment.
  void SetBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* Backend() const { return backend_; }

  // Not owned, called in the order added. A source removes itself before it goes.
  void AddDrawSource(DrawSource* source);
  void RemoveDrawSource(DrawSource* source);

  // Builds the list each frame even without a back end (tests, headless screenshots).
  void SetDrawListRequested(bool requested) { requested_ = requested; }
  bool DrawListRequested() const { return requested_; }
  // The list of the last frame that built one.
  const DrawList& LastDrawList() const { return list_; }
  // Builds the list now from the current state, whatever the request flag says.
  const DrawList& BuildDrawList();

  void OnDraw() override;

 private:
  friend class SpriteRenderer;
  friend class ParticleEmitter;

  // Sprites and emitters register when they wake and leave when they are destroyed;
  // the list keeps creation order, which breaks sorting-order ties.
  void Register(SpriteRenderer* sprite);
  void Unregister(SpriteRenderer* sprite);
  void Register(ParticleEmitter* emitter);
  void Unregister(ParticleEmitter* emitter);

  struct Drawable {
    SpriteRenderer* sprite = nullptr;
    ParticleEmitter* emitter = nullptr;
  };

  Camera camera_;
  RenderBackend* backend_ = nullptr;
  std::vector<DrawSource*> sources_;
  std::vector<Drawable> drawables_;
  DrawList list_;
  bool requested_ = false;
};

}  // namespace Engine
