/*
 * Checks which clip the sound manager plays for an id or a screen, on which channel and how loud,
 * and when a new sound may replace one still playing. The fixture adds silent half-second clips,
 * so a test can let a sound end by running the world a little longer. The last test leaves the
 * world aside and compares the manager's clip names with the recipe files they depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "shell/SoundManager.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

struct Sounds : ::testing::Test {
  Sounds() {
    shelltest::AddSilentClips(game.audio(), 0.5f);
    manager = world.CreateObject("SoundManager")->AddComponent<SoundManager>();
  }
  shelltest::Game game;
  // Members are initialised in the order they are declared, so `game` has to stay above this
  // reference.
  Engine::World& world = game.world();
  SoundManager* manager = nullptr;
};

}  // namespace

TEST_F(Sounds, FixedChannelsExistFromCreationAndTheMusicLoops) {
  // No frame has run yet, so the fixed channels must be made when the component is added, not at
  // its start.
  EXPECT_EQ(SoundManager::Instance(world), manager);
  ASSERT_NE(manager->ClickButton, nullptr);
  ASSERT_NE(manager->SoundBulletPlayer, nullptr);
  ASSERT_NE(manager->SoundPlayer, nullptr);
  ASSERT_NE(manager->SoundBG, nullptr);
  EXPECT_TRUE(manager->SoundBG->Loop());
  EXPECT_FALSE(manager->ClickButton->IsPlaying());
  EXPECT_TRUE(manager->SoundEnemies.empty());
}

TEST_F(Sounds, EnemyChannelsGrowOnlyWhenAllAreBusy) {
  manager->PlaySoundEnemy(0);
  manager->PlaySoundEnemy(0);
  ASSERT_EQ(manager->SoundEnemies.size(), 2u);
  EXPECT_TRUE(manager->SoundEnemies[0]->IsPlaying());
  EXPECT_TRUE(manager->SoundEnemies[1]->IsPlaying());
  EXPECT_FLOAT_EQ(manager->SoundEnemies[0]->Volume(), 0.1f);
  // Longer than the half-second clips, so both channels are free again and the next sound takes
  // the first of them.
  world.RunFor(0.6f);
  manager->PlaySoundEnemy(1);
  EXPECT_EQ(manager->SoundEnemies.size(), 2u);
  EXPECT_EQ(manager->SoundEnemies[0]->ClipName(), "enemy_death");
  EXPECT_FLOAT_EQ(manager->SoundEnemies[0]->Volume(), 0.25f);
  // Channel 0 is busy with the sound started above, so this call takes channel 1, and the one
  // after it finds none free and adds a third.
  manager->PlaySoundEnemy(2);
  manager->PlaySoundEnemy(2);
  EXPECT_EQ(manager->SoundEnemies.size(), 3u);
  EXPECT_EQ(manager->SoundEnemies[2]->ClipName(), "space_enemy_death");
}

TEST_F(Sounds, TheMostRepeatedHitsTakeTheirVariantsInTurn) {
  for (const char* clip : {"enemy_hit", "enemy_hit_b", "enemy_hit_c", "enemy_hit"}) {
    // No time passes between the calls, so the earlier channels are still busy and each hit adds a
    // new one, which is why the last channel is checked.
    manager->PlaySoundEnemy(0);
    EXPECT_EQ(manager->SoundEnemies.back()->ClipName(), clip);
  }
  for (const char* clip : {"impact7", "impact7_b", "impact7_c", "impact7"}) {
    // Ids count from 0, so 6 is impact7. Bullet impacts share one channel, and this weapon
    // replaces a sound that has not ended, or the variant would not change here.
    manager->PlaySoundBulletPlayer(6);
    EXPECT_EQ(manager->SoundBulletPlayer->ClipName(), clip);
  }
  manager->PlaySoundEnemy(1);  // a clip without variants is itself
  EXPECT_EQ(manager->SoundEnemies.back()->ClipName(), "enemy_death");
}

TEST_F(Sounds, UnknownIdsPlayNothing) {
  // The channel is made although the id has no clip, so the list grows to one and that channel
  // stays silent.
  manager->PlaySoundEnemy(7);
  ASSERT_EQ(manager->SoundEnemies.size(), 1u);
  EXPECT_FALSE(manager->SoundEnemies[0]->IsPlaying());
  manager->PlaySoundPlayer(3);
  EXPECT_FALSE(manager->SoundPlayer->IsPlaying());
  // Valid ids run from 0 to 7, one for each of the eight impacts; 8 and -1 lie just outside on
  // either side.
  manager->PlaySoundBulletPlayer(8);
  manager->PlaySoundBulletPlayer(-1);
  EXPECT_FALSE(manager->SoundBulletPlayer->IsPlaying());
}

TEST_F(Sounds, BasicWeaponImpactsNeverRestartAPlayingSound) {
  manager->PlaySoundBulletPlayer(0);
  Engine::VoiceId first = manager->SoundBulletPlayer->CurrentVoice();
  // Three frames are far less than half a second, so the first impact is still playing when the
  // next arrives.
  world.RunFrames(3);
  // Dropped while impact1 plays: the voice and the clip name both stay. Id 5 below is not held
  // back and takes over the channel at once.
  manager->PlaySoundBulletPlayer(1);
  EXPECT_EQ(manager->SoundBulletPlayer->CurrentVoice(), first);
  EXPECT_EQ(manager->SoundBulletPlayer->ClipName(), "impact1");
  manager->PlaySoundBulletPlayer(5);
  EXPECT_NE(manager->SoundBulletPlayer->CurrentVoice(), first);
  EXPECT_EQ(manager->SoundBulletPlayer->ClipName(), "impact6");
  EXPECT_FLOAT_EQ(manager->SoundBulletPlayer->Volume(), 0.25f);
}

TEST_F(Sounds, MusicPerScreenWithItsVolume) {
  struct Case {
    Scene screen;
    const char* clip;
    float volume;
  };
  for (Case c : {Case{Scene::HOME, "music_home", 0.6f}, Case{Scene::SELECTLEVEL, "music_map", 0.4f},
                 Case{Scene::GAMEPLAY, "music_play", 0.3f}}) {
    manager->PlaySoundBg(c.screen);
    EXPECT_EQ(manager->SoundBG->ClipName(), c.clip);
    EXPECT_FLOAT_EQ(manager->SoundBG->Volume(), c.volume);
    EXPECT_TRUE(manager->SoundBG->IsPlaying());
  }
}

TEST_F(Sounds, TheStoredSwitchSilencesEverySoundAtItsStart) {
  // Written straight to the store without telling the manager, so the switch has to be read each
  // time a sound starts. A stored 1 means off.
  game.store->SetInt("sound", 1);
  manager->PlaySoundBg(Scene::HOME);
  manager->PlayClickButton();
  manager->PlaySoundPlayer(1);
  manager->PlaySoundEnemy(0);
  EXPECT_FALSE(manager->SoundBG->IsPlaying());
  EXPECT_FALSE(manager->ClickButton->IsPlaying());
  EXPECT_FALSE(manager->SoundPlayer->IsPlaying());
  EXPECT_FALSE(manager->SoundEnemies[0]->IsPlaying());
  EXPECT_FLOAT_EQ(manager->SoundBG->Volume(), 0.6f);  // the volume is set all the same
}

// The real clips come from the synthesizer's recipes: every name the manager plays has one.
TEST(SoundRecipes, EveryClipTheManagerPlaysHasARecipe) {
  // Made without a world or a game object, since just its lists and names of clips are read.
  SoundManager names;
  std::vector<std::string> clips = names.bullets;
  for (const std::string* n : {&names.clipButtonClick, &names.clipEnemyHit, &names.clipEnemyDie,
                               &names.clipSoundBgMenu, &names.clipSoundBgLevel, &names.clipSoundBgGamePlay,
                               &names.clipPlayerDie, &names.clipBonusBullet, &names.clipEnemySpaceDie})
    clips.push_back(*n);
  for (const std::string& clip : clips)
    EXPECT_TRUE(std::filesystem::exists(std::string(NF_SOURCE_DIR) + "/data/sounds/" + clip + ".json"))
        << clip;
  // A variant lasts as long as the clip it varies, so the channels are busy just as long.
  auto seconds = [](const std::string& clip) {
    return Engine::Synth::MeasureFile(std::string(NF_SOURCE_DIR) + "/data/sounds/" + clip + ".json").seconds;
  };
  for (const std::vector<std::string>& set : names.variants) {
    ASSERT_FALSE(set.empty());
    // The first entry of a set is the plain clip. It has to be among the names gathered above, or
    // the set would vary a sound that no id or screen asks for.
    EXPECT_NE(std::find(clips.begin(), clips.end(), set.front()), clips.end()) << set.front();
    for (const std::string& variant : set) {
      SCOPED_TRACE(variant);
      // The lengths must match exactly. A longer variant would keep its channel busy for longer,
      // and how many enemy channels get made would then depend on which variant came up.
      EXPECT_EQ(seconds(variant), seconds(set.front()));
    }
  }
}
