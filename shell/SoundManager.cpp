/*
 * Starts each kind of sound on an audio source of its own kind, at a volume fixed per kind. Awake
 * makes the single sources and registers the manager with its world; the play methods use those
 * sources unchecked, so Awake must have run first. Enemy sounds instead take the first idle source
 * of a pool that grows when all are busy, and clips with variants rotate through them by one
 * counter per list.
 */
#include "shell/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "shell/Extensions.h"

namespace {

constexpr float kMenuMusicVolume = 0.6f;
constexpr float kLevelMusicVolume = 0.4f;
constexpr float kPlayMusicVolume = 0.3f;
constexpr float kBulletVolume = 0.25f;
constexpr float kEnemyHitVolume = 0.1f;
constexpr float kEnemyDeathVolume = 0.25f;
constexpr int kLastBasicWeapon = 2;  // Bullet1 to Bullet3

}  // namespace

SoundManager::~SoundManager() { Unregister(); }

void SoundManager::Awake() {
  Qelto::WorldRegistry::Of(GetWorld()).Register(this);
  SoundEnemies.clear();
  // One counter for each variant list as the lists stand now; a list added later has no counter,
  // and Varied then returns its clip unchanged.
  nextVariant_.assign(variants.size(), 0);
  ClickButton = gameObject->AddComponent<Engine::AudioSource>();
  SoundBG = gameObject->AddComponent<Engine::AudioSource>();
  SoundBG->SetLoop(true);
  SoundBulletPlayer = gameObject->AddComponent<Engine::AudioSource>();
  SoundPlayer = gameObject->AddComponent<Engine::AudioSource>();
}

void SoundManager::FillEnemyChannels() {
  SoundEnemies.reserve(kEnemyChannels);
  // Counts the channels already there: with 10 in the pool it adds 54, and a call at the next
  // level adds none.
  while (SoundEnemies.size() < kEnemyChannels)
    SoundEnemies.push_back(gameObject->AddComponent<Engine::AudioSource>());
}

void SoundManager::OnDestroy() { Unregister(); }

const std::string& SoundManager::Varied(const std::string& clip) {
  for (size_t i = 0; i < variants.size() && i < nextVariant_.size(); ++i) {
    const std::vector<std::string>& names = variants[i];
    // The empty test must come first, since front() of an empty list is undefined.
    if (names.empty() || names.front() != clip) continue;
    // The counter only grows and the remainder wraps it: three names give places 0, 1, 2, then 0
    // again, so the first play is the clip itself.
    return names[nextVariant_[i]++ % names.size()];
  }
  return clip;
}

void SoundManager::Unregister() { Qelto::WorldRegistry::Leave(this); }

void SoundManager::PlaySoundBg(Scene screen) {
  switch (screen) {
    case Scene::HOME:
      SoundBG->SetClip(clipSoundBgMenu);
      Qelto::Extensions::PlayAudio(*SoundBG, kMenuMusicVolume);
      return;
    case Scene::SELECTLEVEL:
      SoundBG->SetClip(clipSoundBgLevel);
      Qelto::Extensions::PlayAudio(*SoundBG, kLevelMusicVolume);
      return;
    case Scene::GAMEPLAY:
      SoundBG->SetClip(clipSoundBgGamePlay);
      Qelto::Extensions::PlayAudio(*SoundBG, kPlayMusicVolume);
      return;
    case Scene::SHOP:
      return;  // the shop keeps the music that plays
  }
}

void SoundManager::PlayClickButton() {
  ClickButton->SetClip(clipButtonClick);
  Qelto::Extensions::PlayAudio(*ClickButton, 1.0f);
}

void SoundManager::PlaySoundBulletPlayer(int id) {
  if (id < 0 || id >= static_cast<int>(bullets.size())) return;
  // Ids 0 to 2 give way to an impact still sounding; higher ids take over the same source at once.
  if (id <= kLastBasicWeapon && SoundBulletPlayer->IsPlaying()) return;
  SoundBulletPlayer->SetClip(Varied(bullets[static_cast<size_t>(id)]));
  Qelto::Extensions::PlayAudio(*SoundBulletPlayer, kBulletVolume);
}

void SoundManager::PlaySoundEnemy(int id) {
  Engine::AudioSource* channel = nullptr;
  for (Engine::AudioSource* source : SoundEnemies)
    if (!source->IsPlaying()) {
      channel = source;
      break;
    }
  if (!channel) {
    channel = gameObject->AddComponent<Engine::AudioSource>();
    SoundEnemies.push_back(channel);
  }
  switch (id) {
    case 0:
      channel->SetClip(Varied(clipEnemyHit));
      Qelto::Extensions::PlayAudio(*channel, kEnemyHitVolume);
      return;
    case 1:
      channel->SetClip(clipEnemyDie);
      Qelto::Extensions::PlayAudio(*channel, kEnemyDeathVolume);
      return;
    case 2:
      channel->SetClip(clipEnemySpaceDie);
      Qelto::Extensions::PlayAudio(*channel, kEnemyDeathVolume);
      return;
    default:
      // An unknown id leaves its channel without a clip and starts nothing.
      channel->SetClip(std::string_view{});
      return;
  }
}

void SoundManager::PlaySoundPlayer(int id) {
  switch (id) {
    case 0:
      SoundPlayer->SetClip(clipPlayerDie);
      break;
    case 1:
      SoundPlayer->SetClip(clipBonusBullet);
      break;
    default:
      SoundPlayer->SetClip(std::string_view{});
      return;
  }
  Qelto::Extensions::PlayAudio(*SoundPlayer, 1.0f);
}
