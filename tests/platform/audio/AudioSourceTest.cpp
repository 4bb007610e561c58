/*
 * Checks sound sources against a headless backend whose voices and channels can be inspected
 * without a sound device. The fixture registers two silent clips, "blip" of 0.5 s and "music" of 4
 * s, and time passes only as the tests run frames of 1/60 s. A source remembers the voice started
 * by Play, while one-shots get voices of their own, so the tests look at the source's state and
 * the device's playing count separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  // Collects error lines only, through a sink that points back at this fixture.
  AudioTest() {
    Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    audio = world.AddSystem<AudioSystem>();
    audio->Clips().Add(AudioClip::Silent("blip", 0.5f));
    audio->Clips().Add(AudioClip::Silent("music", 4.0f));
  }
  // The sink is removed before the members go away. They are destroyed in reverse order, the error
  // list before the world, so a message logged during the world's teardown would otherwise land in
  // a dead list.
  ~AudioTest() override { Log::SetSink({}); }

  AudioSource* AddSource(const std::string& clip, float volume = 1.0f, bool loop = false) {
    return world.CreateObject("speaker")->AddComponent<AudioSource>(clip, volume, loop);
  }
  // The cast is to a reference, so a different backend throws here rather than giving a null
  // pointer.
  HeadlessAudioBackend& Device() { return dynamic_cast<HeadlessAudioBackend&>(audio->Backend()); }
  // Fails the test when the source has no voice, but returns an empty one so that the caller can
  // go on without a null pointer. The reference leads into the backend, so read it at once and do
  // not keep it.
  const HeadlessAudioBackend::Voice& VoiceOf(const AudioSource& s) {
    const HeadlessAudioBackend::Voice* v = Device().Find(s.CurrentVoice());
    EXPECT_NE(v, nullptr);
    static const HeadlessAudioBackend::Voice none;
    return v ? *v : none;
  }

  World world;
  AudioSystem* audio = nullptr;
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(AudioTest, PlaysForTheClipLengthOfRealTimeEvenWhileTheGameIsFrozen) {
  // At scale 0.4, the 30 frames below are only 0.2 s of game time, and at 0 none at all. The clip
  // still has to end on time, which shows that real time is what counts.
  for (float timeScale : {1.0f, 0.0f, 0.4f}) {
    SCOPED_TRACE(timeScale);
    world.SetTimeScale(timeScale);
    AudioSource* s = AddSource("blip");
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    world.RunFrames(27);  // 0.45 s
    EXPECT_TRUE(s->IsPlaying());
    world.RunFrames(3);  // 0.5 s
    EXPECT_FALSE(s->IsPlaying());
  }
}

TEST_F(AudioTest, PlayRestartsLoopsKeepPlayingAndStopEndsThem) {
  AudioSource* s = AddSource("blip");
  s->Play();
  world.RunFrames(20);
  s->Play();  // from the beginning again
  // 40 frames in all are about 0.67 s, longer than the clip. It is still playing only because the
  // second Play started it over, and the count of 1 shows that the first voice was replaced.
  world.RunFrames(20);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(Device().PlayingCount(), 1);

  AudioSource* music = AddSource("music", 1.0f, true);
  music->Play();
  // Two and a half times the length of the clip, so only a loop can still be playing.
  world.RunFor(10.0f);
  EXPECT_TRUE(music->IsPlaying());
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  music->Stop();  // stopping twice is harmless
  EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioTest, MutedSourcesKeepPlayingSilently) {
  AudioSource* s = AddSource("music");
  s->SetMute(true);
  s->Play();
  // Mute was set before Play, so it has to carry over to the new voice; lifting it below reaches a
  // voice that is already running.
  EXPECT_TRUE(VoiceOf(*s).params.muted);
  world.RunFor(1.0f);
  EXPECT_TRUE(s->IsPlaying());
  s->SetMute(false);
  EXPECT_FALSE(VoiceOf(*s).params.muted);
}

TEST_F(AudioTest, ListenerVolumeScalesEveryVoiceAtOnce) {
  AudioSource* s = AddSource("music", 0.8f);
  AudioSource* shots = AddSource("music", 0.5f);
  s->Play();
  shots->PlayOneShot("blip", 0.5f);
  EXPECT_FLOAT_EQ(VoiceOf(*s).params.volume, 0.8f);
  // Finds the one-shot as the playing voice that is not the source's own, which works while just
  // these two are sounding. The -1 means none was found and cannot be mistaken for a volume.
  auto shotVolume = [this, s] {
    for (const auto& v : Device().Channels())
      if (v.playing && v.id != s->CurrentVoice()) return v.params.volume;
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(shotVolume(), 0.25f);  // source 0.5 times shot 0.5

  audio->SetListenerVolume(0.5f);
  EXPECT_FLOAT_EQ(VoiceOf(*s).params.volume, 0.4f);
  EXPECT_FLOAT_EQ(shotVolume(), 0.125f);
  // A change on the source is still scaled by the listener: 0.6 * 0.5 = 0.3.
  s->SetVolume(0.6f);
  EXPECT_FLOAT_EQ(VoiceOf(*s).params.volume, 0.3f);
  audio->SetListenerVolume(2.0f);  // clamped
  EXPECT_FLOAT_EQ(audio->ListenerVolume(), 1.0f);
  EXPECT_FLOAT_EQ(VoiceOf(*s).params.volume, 0.6f);
  audio->SetListenerVolume(0.0f);
  EXPECT_FLOAT_EQ(VoiceOf(*s).params.volume, 0.0f);
  EXPECT_TRUE(s->IsPlaying());  // silent, not stopped

  // New voices start at the listener's volume too.
  audio->SetListenerVolume(0.5f);
  shots->Play();
  EXPECT_FLOAT_EQ(VoiceOf(*shots).params.volume, 0.25f);
}

TEST_F(AudioTest, OneShotsOverlapAndStopWithTheirSource) {
  AudioSource* gun = AddSource("music");
  gun->Play();
  for (int i = 0; i < 5; ++i) gun->PlayOneShot("blip", 0.5f);
  EXPECT_EQ(Device().PlayingCount(), 6);
  // Longer than the 0.5 s shots but shorter than the 4 s clip.
  world.RunFor(1.0f);
  EXPECT_EQ(Device().PlayingCount(), 1);  // the shots ended, the clip plays on
  EXPECT_TRUE(gun->IsPlaying());
  gun->PlayOneShot("blip");
  // Stop ends the running shot along with the clip, so nothing is left on the device.
  gun->Stop();
  EXPECT_EQ(Device().PlayingCount(), 0);

  AudioSource* quiet = AddSource("blip");
  quiet->PlayOneShot("blip");
  EXPECT_FALSE(quiet->IsPlaying());  // only Play counts
}

TEST_F(AudioTest, ManySimultaneousSourcesGrowTheChannels) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 100; ++i) sources.push_back(AddSource("music"));
  // Started in a second loop, after all sources exist, so that 100 voices sound at the same time.
  for (AudioSource* s : sources) s->Play();
  EXPECT_GE(Device().ChannelCount(), 100);
  EXPECT_EQ(Device().PlayingCount(), 100);
  for (AudioSource* s : sources) EXPECT_TRUE(s->IsPlaying());
  // Voices ids are never reused: a finished source does not see a newer voice as its own.
  sources[0]->Stop();
  // Starts right after a voice was freed, when a reused id would make the stopped source look as
  // if it were playing.
  AudioSource* late = AddSource("music");
  late->Play();
  EXPECT_FALSE(sources[0]->IsPlaying());
  EXPECT_TRUE(late->IsPlaying());
  world.RunFor(4.0f);
  EXPECT_EQ(Device().PlayingCount(), 0);
}

TEST_F(AudioTest, AMissingClipIsReportedOnceThenIgnored) {
  AudioSource* s = AddSource("no_such_sound");
  // Ten attempts in all, by both ways of playing, may leave only one error line.
  for (int i = 0; i < 5; ++i) {
    s->Play();
    s->PlayOneShot("no_such_sound");
    world.Frame();
  }
  EXPECT_FALSE(s->IsPlaying());
  // Stops here on a mismatch, because the next line reads the first entry.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no_such_sound"), std::string::npos);
  // Once it exists, it plays.
  audio->Clips().Add(AudioClip::Silent("no_such_sound", 1.0f));
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, SwitchingOffOrDestroyingStopsTheSourceAndPlayOnEnableRestartsIt) {
  AudioSource* music = AddSource("music", 1.0f, true);
  // Set after the source was added, so it first takes effect when the object is switched on again.
  music->playOnEnable = true;
  music->gameObject->SetActive(false);
  EXPECT_FALSE(music->IsPlaying());
  music->gameObject->SetActive(true);
  EXPECT_TRUE(music->IsPlaying());

  AudioSource* doomed = AddSource("music", 1.0f, true);
  doomed->Play();
  world.Destroy(doomed->gameObject);
  world.Frame();
  // The one voice left is the music restarted above; the destroyed source's loop would otherwise
  // never end.
  EXPECT_EQ(Device().PlayingCount(), 1);
}

TEST(AudioClip, LengthFollowsTheSamples) {
  // Length is samples / rate / channels: 22050 / 44100 = 0.5 s, and 44100 / 44100 / 2 = 0.5 s for
  // stereo, where both channels share the buffer.
  AudioClip mono = AudioClip::FromSamples("mono", std::vector<int16_t>(22050), 44100);
  EXPECT_FLOAT_EQ(mono.length, 0.5f);
  AudioClip stereo = AudioClip::FromSamples("stereo", std::vector<int16_t>(44100), 44100, 2);
  EXPECT_FLOAT_EQ(stereo.length, 0.5f);
  EXPECT_TRUE(stereo.HasSamples());
  EXPECT_FALSE(AudioClip::Silent("s", 1).HasSamples());
}

// Uses a bare world instead of the fixture, so no AudioSystem is there. Both ways of playing must
// then do nothing.
TEST(AudioSystem, SourcesWithoutASystemStaySilent) {
  World world;
  auto* s = world.CreateObject("speaker")->AddComponent<AudioSource>("blip");
  s->Play();
  s->PlayOneShot("blip");
  EXPECT_FALSE(s->IsPlaying());
}
