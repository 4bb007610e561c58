#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "shell/Scene.h"
#include "shell/WorldRegistry.h"

namespace Engine {
class AudioSource;
}

// Plays every sound of the game on a fixed set of channels plus a pool of enemy channels
// that grows to the largest number of enemy sounds heard at once. Clips are named after their
// recipes in data/sounds/. Every start honours the stored "sound" switch; the music channel is also muted by
// the game manager's music switch.
class SoundManager : public Engine::Component {
 public:
  ~SoundManager() override;

  std::vector<std::string> bullets{"impact1", "impact2", "impact3", "impact4",
                                   "impact5", "impact6", "impact7", "impact8"};  // by TypeBullet
  std::string clipButtonClick = "click";
  std::string clipEnemyHit = "enemy_hit";
  std::string clipEnemyDie = "enemy_death";
  std::string clipSoundBgMenu = "music_home";
  std::string clipSoundBgLevel = "music_map";
  std::string clipSoundBgGamePlay = "music_play";
  std::string clipPlayerDie = "ship_death";
  std::string clipBonusBullet = "bonus";
  std::string clipEnemySpaceDie = "space_enemy_death";
  // Takes in turn for the clips heard most often, so that a burst of them is not one sound
  // repeated: each list starts with the clip it varies.
  std::vector<std::vector<std::string>> variants{{"enemy_hit", "enemy_hit_b", "enemy_hit_c"},
                                                 {"impact7", "impact7_b", "impact7_c"}};

  std::vector<Engine::AudioSource*> SoundEnemies;
  Engine::AudioSource* ClickButton = nullptr;
  Engine::AudioSource* SoundBulletPlayer = nullptr;
  Engine::AudioSource* SoundBG = nullptr;
  Engine::AudioSource* SoundPlayer = nullptr;

  // This world's sound manager, or nullptr.
  static SoundManager* Instance(Engine::World& world) {
    return Qelto::WorldRegistry::Find<SoundManager>(world);
  }

  // The music of a screen, restarted from the beginning (HOME, SELECTLEVEL, GAMEPLAY).
  void PlaySoundBg(Scene screen);
  void PlayClickButton();
  // A shot impact; the three basic weapons never restart a sound still playing.
  void PlaySoundBulletPlayer(int id);
  // 0: enemy hit, 1: enemy death, 2: space enemy death; on the first idle enemy channel (a new
  // one when all of them play).
  void PlaySoundEnemy(int id);
  // Makes kEnemyChannels enemy channels (at a level's start), so that a burst of hits in play
  // makes none.
  void FillEnemyChannels();
  static constexpr size_t kEnemyChannels = 64;  // a rocket sounds a hit on every bird of a full field
  // 0: the ship dies, 1: a bonus is collected.
  void PlaySoundPlayer(int id);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Unregister();
  // The clip to play for `clip`: itself, or the next of its variants.
  const std::string& Varied(const std::string& clip);
  std::vector<size_t> nextVariant_;
};
