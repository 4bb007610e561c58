/*
 * Enters a sprite in the world's RenderSystem on waking and takes it out on destruction, if
 * registered.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace Engine {

SpriteRenderer::~SpriteRenderer() {
  if (system_) system_->Unregister(this);
}

void SpriteRenderer::Awake() {
  if (auto* render = GetWorld().GetSystem<RenderSystem>()) render->Register(this);
}

}  // namespace Engine
