/*
 * Checks the small helpers that the screens share: button presses, panels that set the time scale,
 * counter labels, sounds and object pools. Each test builds its objects in the world of a headless
 * game and steps that world by whole frames, so animation timing is checked to the exact frame.
 * The sound test steers the helper through the game's store, and the pool test depends on the
 * order of the children under one parent.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "shell/Extensions.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"

using Qelto::Extensions;

namespace {

// 0.2 s of real time is 12 headless frames.
constexpr int kPressFrames = 12;

// `world` refers into `game`, so `game` has to be declared first.
struct Helpers : ::testing::Test {
  shelltest::Game game;
  Engine::World& world = game.world();
};

}  // namespace

// At scales 1, 0.4 and 0 alike the action must come on frame 12 and not on frame 11. An animation
// on scaled time would take 30 frames at 0.4 and never end at 0.
TEST_F(Helpers, ClickRunsTheActionAfterTheUnscaledPressEvenWhileFrozen) {
  for (float scale : {1.0f, 0.4f, 0.0f}) {
    Engine::GameObject* object = world.CreateObject("Button");
    object->AddComponent<Engine::UINode>();
    auto* button = object->AddComponent<Engine::UIButton>();
    world.SetTimeScale(scale);
    int runs = 0;
    Extensions::Click(*button, [&] { ++runs; });
    world.RunFrames(kPressFrames - 1);
    EXPECT_EQ(runs, 0) << scale;
    EXPECT_GT(object->transform.localScale.x, 1.0f) << scale;
    world.RunFrames(1);
    EXPECT_EQ(runs, 1) << scale;
    EXPECT_FLOAT_EQ(object->transform.localScale.x, 1.0f) << scale;
    // Each scale gets a fresh button, so no leftover press or size carries over into the next
    // round.
    world.Destroy(object);
    world.Frame();
  }
}

TEST_F(Helpers, APressDuringThePressAnimationIsIgnoredAndLeavesTheButtonAtRest) {
  Engine::GameObject* object = world.CreateObject("Button");
  object->AddComponent<Engine::UINode>();
  auto* button = object->AddComponent<Engine::UIButton>();
  std::string order;
  Extensions::Click(*button, [&] { order += "1"; });
  // Four frames lie well inside the twelve of the press. The second click must be dropped and not
  // queued, so 24 further frames still leave only "1".
  world.RunFrames(4);
  Extensions::Click(*button, [&] { order += "2"; });
  world.RunFrames(2 * kPressFrames);
  EXPECT_EQ(order, "1");
  EXPECT_FLOAT_EQ(object->transform.localScale.x, 1.0f);
  Extensions::Click(*button, [&] { order += "3"; });
  world.RunFrames(kPressFrames);
  EXPECT_EQ(order, "13") << "after the animation the button answers again";
}

TEST_F(Helpers, APulsingButtonStillAnswersAPress) {
  Engine::GameObject* object = world.CreateObject("Button");
  object->AddComponent<Engine::UINode>();
  auto* button = object->AddComponent<Engine::UIButton>();
  // The pulse works on the same scale that the press animates, so a press that took a running
  // scale tween for a press in progress would never answer.
  world.GetSystem<Engine::TweenSystem>()->Scale(*object, 1.2f,
                                                {.loops = -1, .loopType = Engine::LoopType::Yoyo});
  int runs = 0;
  Extensions::Click(*button, [&] { ++runs; });
  world.RunFrames(kPressFrames);
  EXPECT_EQ(runs, 1);
}

TEST_F(Helpers, ShowSetsTheTimeScaleAndHideRestoresIt) {
  Engine::GameObject* panel = world.CreateObject("Panel");
  auto* node = panel->AddComponent<Engine::UINode>();
  panel->SetActive(false);
  Extensions::Show(*node, 0.0f);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_FLOAT_EQ(world.TimeScale(), 0.0f);
  // Hide is given no scale: it returns the world to 1, whatever Show had set.
  Extensions::Hide(*node);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FLOAT_EQ(world.TimeScale(), 1.0f);
}

TEST_F(Helpers, ShowTextAddsAndWritesPrefixAndCounter) {
  Engine::GameObject* hud = world.CreateObject("Hud");
  auto* label = hud->AddComponent<Engine::UIText>();
  struct Case {
    int counter, delta;
    const char* prefix;
    int after;
    const char* text;
  };
  for (Case c : {Case{40, 15, "Score: ", 55, "Score: 55"}, Case{7, 0, "", 7, "7"}, Case{3, -1, "", 2, "2"}}) {
    // A copy, because ShowText changes the counter through its parameter: 40 with a delta of 15
    // leaves 55 in the variable and in the label.
    int counter = c.counter;
    Extensions::ShowText(*label, *label, counter, c.delta, c.prefix);
    EXPECT_EQ(counter, c.after);
    EXPECT_EQ(label->Text(), c.text);
  }
}

TEST_F(Helpers, PlayAudioSetsTheVolumeButHonoursTheStoredSwitch) {
  game.audio().Clips().Add(Engine::AudioClip::Silent("click", 1.0f));
  auto* source = world.CreateObject("Speaker")->AddComponent<Engine::AudioSource>("click");
  // The stored switch is inverted: 1 means sound off. The volume is set even then, but nothing
  // starts to play.
  game.store->SetInt("sound", 1);
  Extensions::PlayAudio(*source, 0.3f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
  EXPECT_FALSE(source->IsPlaying());
  game.store->SetInt("sound", 0);
  Extensions::PlayAudio(*source, 0.7f);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(Helpers, PoolsReuseOnlySwitchedOffCopiesOfTheSameTemplate) {
  for (const char* name : {"Egg", "Coin"})
    world.RegisterTemplate(
        name, [name](Engine::World& w, Engine::GameObject* parent) { return w.CreateObject(name, parent); });
  Engine::GameObject* pool = world.CreateObject("Items");
  Engine::Transform& parent = pool->transform;

  Engine::GameObject* egg = Extensions::InstanceObject(parent, "Egg");
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->name, "Egg");
  Extensions::HideObject(egg->transform);
  EXPECT_FALSE(egg->ActiveSelf());

  Engine::GameObject* coin = Extensions::InstanceObject(parent, "Coin");
  EXPECT_NE(coin, egg);  // a switched-off egg is no coin
  EXPECT_EQ(coin->name, "Coin");
  EXPECT_EQ(pool->ChildCount(), 2u);

  // Leaves a rotation behind, to show that a reused object is turned back to 0.
  egg->transform.localRotation = 90.0f;
  Extensions::HideObject(coin->transform);  // coin now first, egg second
  EXPECT_EQ(pool->Child(0), coin);
  // The search has to pass over the switched-off coin in front of the egg. Hiding moves an object
  // to the front of its siblings and reuse moves it to the end, so the free ones gather at the
  // front.
  Engine::GameObject* again = Extensions::InstanceObject(parent, "Egg");
  EXPECT_EQ(again, egg);
  EXPECT_TRUE(egg->ActiveSelf());
  EXPECT_FLOAT_EQ(egg->transform.localRotation, 0.0f);
  EXPECT_EQ(pool->Child(pool->ChildCount() - 1), egg);

  testsupport::LogCapture log;
  EXPECT_EQ(Extensions::InstanceObject(parent, "NoSuchTemplate"), nullptr);
  EXPECT_TRUE(log.Said("unknown template 'NoSuchTemplate'"));
}
