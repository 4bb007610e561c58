/*
 * Wakes a shot and takes its weapon number from the level's manager, which then picks the sprite
 * before launch.
 */
#include "gameplay/Bullet.h"

#include "gameplay/GamePlayManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

void Bullet::Awake() {
  PlayerShot::Awake();
  spriteRenderer_ = gameObject->GetComponent<Engine::SpriteRenderer>();
}

void Bullet::Init(float prDamage, float prSpeed, Engine::Vector3 pos, float rot, float /*scale*/) {
  gameObject->SetActive(true);
  if (GamePlayManager* manager = GamePlayManager::Instance(GetWorld())) idBullet = manager->typeBullet;
  // A negative number would wrap to a huge index here, so the single bound check below covers both
  // ends.
  auto index = static_cast<size_t>(idBullet);
  // A weapon without its own art keeps the shot's current look.
  if (spriteRenderer_ && index < arrSprite.size()) spriteRenderer_->sprite = arrSprite[index];
  Launch(prDamage, pos, rot);
  speed = prSpeed;
}
