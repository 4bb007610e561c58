/*
 * Counts an effect's life down from each switch-on, clearing the particles before playing so that
 * none remain from the previous use.
 */
#include "gameplay/PooledEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"

void PooledEffect::OnEnable() {
  left_ = seconds;
  if (auto* particles = gameObject->GetComponent<Engine::ParticleEmitter>()) {
    particles->Clear();
    particles->Play();
  }
}

void PooledEffect::Update() {
  left_ -= GetWorld().DeltaTime();
  if (left_ <= 0.0f) gameObject->SetActive(false);
}
