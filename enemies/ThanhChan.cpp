/*
 * Keeps the barrier's picture in step with its health: OnEnable shows the intact sprite again, and
 * OnHit takes the damage, cracks the sprite and ends in Die once health is used up.
 */
#include "enemies/ThanhChan.h"

#include "enemies/EnemyManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/SoundManager.h"

void ThanhChan::OnEnable() {
  Enemy::OnEnable();
  Show(0);
}

void ThanhChan::Show(size_t index) {
  if (spriteRender && index < sprites.size()) spriteRender->sprite = sprites[index];
}

void ThanhChan::OnHit(float damage) {
  if (isDie || LoadingShown() || !EnemyManager::isEnableOnHit(transform->Position())) return;
  Health -= damage;
  // With MaxHealth 100, the sprite cracks at exactly 50.
  if (MaxHealth > 0.0f && Health / MaxHealth <= kCrackedAt) Show(1);
  SoundManager* sound = SoundManager::Instance(GetWorld());
  if (Health > 0.0f) {
    if (sound) sound->PlaySoundEnemy(0);
    Flash();
    return;
  }
  if (sound) sound->PlaySoundEnemy(2);
  Die();
}
