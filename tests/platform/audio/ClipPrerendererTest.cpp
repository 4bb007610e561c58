#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipPrerenderer.h"
#include "platform/audio/ClipRemote.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {

// A device that plays samples, as the sound card does, and otherwise keeps time headless.
// It notes the clips it was asked to get ready.
class SampleDevice : public HeadlessAudioBackend {
 public:
  explicit SampleDevice(std::vector<std::string>& prepared) : prepared_(prepared) {}
  bool NeedsSamples() const override { return true; }
  void Prepare(const std::shared_ptr<const AudioClip>& clip) override { prepared_.push_back(clip->name); }

 private:
  std::vector<std::string>& prepared_;
};

// A loader whose renders the test holds back: the first name waits at a gate until opened.
struct GatedLoader {
  std::mutex mutex;
  std::vector<std::string> rendered;      // in order
  std::vector<std::string> onGameThread;  // rendered with samples on the test's thread
  std::thread::id gameThread = std::this_thread::get_id();
  std::promise<void> entered;
  std::shared_future<void> gate;
  std::string gated;
  std::set<std::string, std::less<>> large;  // a second of samples, where the rest have a tenth

  std::optional<AudioClip> Load(std::string_view name, bool withSamples) {
    if (!withSamples) return AudioClip::Silent(std::string(name), 1.0f);
    if (name == gated) {
      entered.set_value();
      gate.wait();
    }
    std::lock_guard lock(mutex);
    rendered.emplace_back(name);
    if (std::this_thread::get_id() == gameThread) onGameThread.emplace_back(name);
    return AudioClip::FromSamples(std::string(name),
                                  std::vector<int16_t>(large.count(name) ? 44100 : 4410, 100), 44100);
  }
};

class ClipPrerendererTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> catalogue, std::string gated, size_t letGoAbove = 0) {
    loader.gated = std::move(gated);
    loader.gate = open.get_future().share();
    audio = world.AddSystem<AudioSystem>();
    audio->Clips().SetLetGoAbove(letGoAbove);
    audio->Clips().SetLoader([this](std::string_view n, bool s) { return loader.Load(n, s); });
    audio->Clips().SetCatalogue([catalogue] { return catalogue; });
    audio->SetBackend(std::make_unique<SampleDevice>(prepared));
  }

  World world;
  GatedLoader loader;
  std::vector<std::string> prepared;
  std::promise<void> open;
  AudioSystem* audio = nullptr;
};

TEST_F(ClipPrerendererTest, MusicAskedForWhileRenderingStartsWhenReadyAndNoFrameRendersIt) {
  Start({"click", "music", "boss"}, "click");
  loader.entered.get_future().wait();  // the worker holds "click" at the gate
  auto* music = world.CreateObject("Music")->AddComponent<AudioSource>("music", 1.0f, true);
  music->Play();
  world.RunFrames(3);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_TRUE(audio->Clips().IsPending("music"));

  open.set_value();
  audio->Clips().WaitForPrerender();
  world.Frame();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FALSE(audio->Clips().IsPending("music"));
  // Asked for by name, the music was rendered before the boss music queued ahead of it.
  EXPECT_EQ(loader.rendered, (std::vector<std::string>{"click", "music", "boss"}));
  EXPECT_TRUE(loader.onGameThread.empty());
  // The device got each clip ready when it arrived, before anything played it.
  EXPECT_EQ(prepared, loader.rendered);
  ASSERT_TRUE(audio->Clips().Find("boss"));
  EXPECT_TRUE(audio->Clips().Find("boss")->HasSamples());
}

TEST_F(ClipPrerendererTest, AStoppedSourceStaysSilentWhenItsClipArrives) {
  Start({"click", "music"}, "click");
  loader.entered.get_future().wait();
  auto* music = world.CreateObject("Music")->AddComponent<AudioSource>("music", 1.0f, true);
  music->Play();
  music->Stop();
  open.set_value();
  audio->Clips().WaitForPrerender();
  world.RunFrames(2);
  EXPECT_FALSE(music->IsPlaying());
}

// Music loops nothing plays are not held in memory: read again on the worker when asked for,
// they play a frame or two late, and no frame reads them.
TEST_F(ClipPrerendererTest, LargeClipsNothingPlaysAreLetGoAndReadAgainOnTheWorkerWhenAskedFor) {
  loader.large = {"music", "boss", "home"};
  Start({"click", "music", "boss", "home"}, "click", 40000);
  loader.entered.get_future().wait();
  auto* music = world.CreateObject("Music")->AddComponent<AudioSource>("music", 1.0f, true);
  music->Play();  // asked for before it is made: kept
  open.set_value();
  audio->Clips().WaitForPrerender();
  world.Frame();
  ClipLibrary& clips = audio->Clips();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(clips.Has("click")) << "small clips stay";
  for (const char* name : {"boss", "home"}) {
    EXPECT_FALSE(clips.Has(name)) << name << ": made ahead, asked for by nothing";
    EXPECT_FALSE(clips.IsPending(name)) << name;
  }
  world.RunFrames(3);
  EXPECT_TRUE(clips.Has("music")) << "playing: held";

  music->SetClip("boss");
  music->Play();
  EXPECT_TRUE(clips.IsPending("boss"));
  EXPECT_FALSE(music->IsPlaying());
  clips.WaitForPrerender();
  world.Frame();
  EXPECT_TRUE(music->IsPlaying());
  world.RunFrames(2);
  EXPECT_FALSE(clips.Has("music")) << "no longer played: let go";
  ASSERT_TRUE(clips.Has("boss"));
  EXPECT_TRUE(clips.Find("boss")->HasSamples());

  music->SetClip("music");
  music->Play();
  clips.WaitForPrerender();
  world.Frame();
  EXPECT_TRUE(music->IsPlaying());
  // Made ahead (the music hurried), then read again when asked for.
  EXPECT_EQ(loader.rendered, (std::vector<std::string>{"click", "music", "boss", "home", "boss", "music"}));
  EXPECT_TRUE(loader.onGameThread.empty());
}

// A device that wants stereo, as the sound card opened in stereo does: it converts each clip
// rendered ahead of time on the worker, so that getting it ready on a frame costs nothing.
class StereoDevice : public SampleDevice {
 public:
  StereoDevice(std::vector<std::string>& prepared, std::vector<std::thread::id>& convertedOn)
      : SampleDevice(prepared), convertedOn_(convertedOn) {}
  Converter ClipConverter() const override {
    return [&on = convertedOn_](AudioClip& clip) {
      on.push_back(std::this_thread::get_id());
      std::vector<int16_t> stereo;
      for (int16_t s : *clip.samples) stereo.insert(stereo.end(), {s, s});
      clip = AudioClip::FromSamples(clip.name, std::move(stereo), clip.sampleRate, 2);
    };
  }

 private:
  std::vector<std::thread::id>& convertedOn_;
};

TEST_F(ClipPrerendererTest, ClipsRenderedAheadArriveInTheDevicesFormatConvertedOnTheWorker) {
  std::vector<std::thread::id> convertedOn;
  audio = world.AddSystem<AudioSystem>();
  audio->Clips().SetLoader([this](std::string_view n, bool s) { return loader.Load(n, s); });
  audio->Clips().SetCatalogue([] { return std::vector<std::string>{"click", "music"}; });
  audio->SetBackend(std::make_unique<StereoDevice>(prepared, convertedOn));
  audio->Clips().WaitForPrerender();
  world.RunFrames(1);
  ASSERT_EQ(convertedOn.size(), 2u);
  for (std::thread::id on : convertedOn) EXPECT_NE(on, std::this_thread::get_id());
  for (const char* name : {"click", "music"}) {
    auto clip = audio->Clips().Find(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->samples->size(), 8820u);
    EXPECT_NEAR(clip->length, 0.1f, 1e-4f) << "the same sound, twice the samples";
  }
  EXPECT_EQ(prepared, (std::vector<std::string>{"click", "music"}));
}

// A browser page's worker, as the program sees it: it notes what was posted and answers when
// the test says.
class ScriptedRemote : public ClipRemote {
 public:
  void Post(const std::string& name, bool hurry) override { posts.push_back((hurry ? "hurry " : "") + name); }
  std::optional<Arrived> TakeOne() override {
    if (answers.empty()) return std::nullopt;
    Arrived a = std::move(answers.front());
    answers.erase(answers.begin());
    return a;
  }
  void Answer(const std::string& name, bool made) {
    std::optional<AudioClip> clip;
    if (made) clip = AudioClip::FromSamples(name, std::vector<int16_t>(4410, 7), 44100);
    answers.emplace_back(name, std::move(clip));
  }

  std::vector<std::string> posts;
  std::vector<Arrived> answers;
};

TEST_F(ClipPrerendererTest, ARemoteRendersInOrderTheHurriedFirstAndAnswersOneAFrameInTheDevicesFormat) {
  auto remote = std::make_shared<ScriptedRemote>();
  std::vector<std::thread::id> convertedOn;
  audio = world.AddSystem<AudioSystem>();
  audio->Clips().SetLoader([this](std::string_view n, bool s) { return loader.Load(n, s); });
  audio->Clips().SetCatalogue([] { return std::vector<std::string>{"click", "boss", "music"}; });
  audio->Clips().SetRemote(remote);
  audio->SetBackend(std::make_unique<StereoDevice>(prepared, convertedOn));
  auto* music = world.CreateObject("Music")->AddComponent<AudioSource>("music", 1.0f, true);
  music->Play();
  world.RunFrames(3);
  EXPECT_EQ(remote->posts, (std::vector<std::string>{"click", "boss", "music", "hurry music"}))
      << "asked for on every frame, the music is hurried once";
  EXPECT_TRUE(loader.rendered.empty()) << "nothing is rendered by the program itself";

  remote->Answer("music", true);
  remote->Answer("click", false);  // the worker could not: rendered here
  remote->Answer("boss", true);
  world.Frame();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(audio->Clips().IsPending("click")) << "one answer a frame";
  world.Frame();
  EXPECT_EQ(loader.rendered, (std::vector<std::string>{"click"}));
  world.Frame();
  EXPECT_EQ(prepared, (std::vector<std::string>{"music", "click", "boss"}));
  for (const char* name : {"click", "boss", "music"}) {
    auto clip = audio->Clips().Find(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->channels, 2) << name << " converted to the device's format";
  }
}

// Quitting while a render cannot finish (a device that never answers, a synthesiser stuck)
// ends the game all the same; the worker left behind finishes on its own, with what it uses
// still there.
TEST(ClipPrerendererQuit, ARenderThatCannotFinishDoesNotKeepTheGameFromQuitting) {
  auto gate = std::make_shared<std::promise<void>>();
  auto entered = std::make_shared<std::promise<void>>();
  auto left = std::make_shared<std::promise<void>>();
  std::future<void> inside = entered->get_future();
  std::future<void> finished = left->get_future();
  {
    ClipPrerenderer prerenderer(
        {"music", "click"},
        [open = gate->get_future().share(), entered, left](std::string_view) -> std::optional<AudioClip> {
          entered->set_value();
          open.wait();
          left->set_value();
          return std::nullopt;
        },
        std::chrono::milliseconds(0));
    inside.wait();
  }
  gate->set_value();
  finished.wait();
}

}  // namespace
