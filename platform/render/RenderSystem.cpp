/*
 * Keeps the registered sprites and particle emitters and turns them into one DrawList for a frame.
 * Registering sets a back pointer in the component, which Unregister or the system's own
 * destructor clears again. OnDraw builds the list in registration order, sorts it, lets the draw
 * sources append and passes it to the back end with the camera.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"

namespace Engine {

namespace {

void AppendSprite(DrawList& list, const SpriteRenderer& s) {
  const Transform& t = *s.transform;
  Vector2 scale = t.LossyScale();
  WorldQuad& q = list.Add(WorldQuad{});
  q.sprite = s.sprite;
  q.shape = s.sprite.empty() ? QuadShape::Rect : QuadShape::Sprite;
  q.center = t.Position();
  // A negative scale mirrors the art rather than shrinking it below zero.
  q.size = {s.size.x * std::fabs(scale.x), s.size.y * std::fabs(scale.y)};
  q.rotation = t.Rotation();
  // A flip flag and a mirroring scale cancel out: flipX set with scale.x of -1 gives false, so the
  // art shows unmirrored.
  q.flipX = s.flipX != (scale.x < 0.0f);
  q.flipY = s.flipY != (scale.y < 0.0f);
  q.color = s.color;
  q.uvOffset = s.uvOffset;
  q.uvRepeat = s.uvRepeat;
  q.sortingOrder = s.sortingOrder;
}

void AppendParticles(DrawList& list, const ParticleEmitter& e) {
  const ParticleSettings& set = e.settings;
  QuadShape shape = set.sprite.empty() ? QuadShape::Disc : QuadShape::Sprite;
  for (const Particle& p : e.Particles()) {
    WorldQuad& q = list.Add(WorldQuad{});
    q.sprite = set.sprite;
    q.shape = shape;
    q.center = e.WorldPosition(p);
    float size = e.Size(p);
    q.size = {size, size};
    q.color = e.ColorOf(p);
    q.sortingOrder = set.sortingOrder;
  }
}

}  // namespace

RenderSystem::~RenderSystem() {
  // Components may outlive the system when the world tears down; they must not call back.
  for (Drawable& d : drawables_) {
    if (d.sprite) d.sprite->system_ = nullptr;
    if (d.emitter) d.emitter->system_ = nullptr;
  }
}

void RenderSystem::AddDrawSource(DrawSource* source) {
  if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void RenderSystem::RemoveDrawSource(DrawSource* source) { std::erase(sources_, source); }

const DrawList& RenderSystem::BuildDrawList() {
  list_.Clear();
  for (const Drawable& d : drawables_) {
    // Register fills exactly one of the two pointers, so an entry without a sprite has an emitter.
    if (d.sprite) {
      if (d.sprite->visible && d.sprite->IsActiveAndEnabled()) AppendSprite(list_, *d.sprite);
    } else if (d.emitter->IsActiveAndEnabled()) {
      AppendParticles(list_, *d.emitter);
    }
  }
  // The sort runs before the sources append, so it never moves their items, which follow in the
  // order the sources were added.
  list_.SortWorld();
  for (DrawSource* source : sources_) source->AppendDraw(list_);
  return list_;
}

void RenderSystem::OnDraw() {
  // With neither a back end nor a request, list_ keeps the last list built.
  if (!backend_ && !requested_) return;
  BuildDrawList();
  if (backend_) backend_->Present(list_, camera_);
}

void RenderSystem::Register(SpriteRenderer* sprite) {
  // A second call changes nothing, so one sprite cannot be listed and drawn twice.
  if (sprite->system_) return;
  sprite->system_ = this;
  drawables_.push_back({sprite, nullptr});
}

void RenderSystem::Unregister(SpriteRenderer* sprite) {
  // Emitter entries hold a null sprite and never match here; the remaining entries keep their
  // order.
  std::erase_if(drawables_, [sprite](const Drawable& d) { return d.sprite == sprite; });
  sprite->system_ = nullptr;
}

void RenderSystem::Register(ParticleEmitter* emitter) {
  if (emitter->system_) return;
  emitter->system_ = this;
  drawables_.push_back({nullptr, emitter});
}

void RenderSystem::Unregister(ParticleEmitter* emitter) {
  std::erase_if(drawables_, [emitter](const Drawable& d) { return d.emitter == emitter; });
  emitter->system_ = nullptr;
}

}  // namespace Engine
