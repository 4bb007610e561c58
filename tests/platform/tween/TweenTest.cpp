/*
 * Drives TweenSystem through a headless World and checks where the tweened values stand at chosen
 * moments. Each tween is started with a target and a TweenDef, the world then runs for a set time,
 * and each frame steps the tweens, which write to a transform or call a setter. Callbacks run
 * inside that same pass, so several tests start or kill tweens from within one. The times are
 * picked so that the expected positions can be worked out by hand, and the easing curves are
 * tested alone, without a world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

using namespace Engine;

namespace {

constexpr float kFrame = World::kHeadlessFrameTime;

// The members are built in this order because the system and the object are both created by the
// world and are held only by reference.
class Tweens : public ::testing::Test {
 protected:
  World world;
  TweenSystem& tweens = *world.AddSystem<TweenSystem>();
  GameObject& object = *world.CreateObject("object");

  float X() const { return object.transform.Position().x; }
};

}  // namespace

// --- Easing curves ---

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndKeepsItsName) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(EaseValue(e, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(e, -0.5f), 0.0f);  // clamped
    EXPECT_FLOAT_EQ(EaseValue(e, 1.5f), 1.0f);
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
  EXPECT_EQ(EaseFromName("Wobbly"), std::nullopt);
}

TEST(Ease, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The values follow from the curve formulas. In-quad at 0.5 is 0.25 and out-quad mirrors it as 1
  // - 0.25 = 0.75; in-expo at 0.5 is 2 to the power -5, or 0.03125. Out-bounce first touches 1 at
  // 1 / 2.75, well before its end.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 0.29289322f}, {Ease::OutSine, 0.5f, 0.70710677f},
      {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
      {Ease::InBounce, 0.5f, 0.234375f}, {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
  // Back curves overshoot: below zero going in, above one coming out.
  EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_LT(EaseValue(Ease::InOutBack, 0.15f), 0.0f);
  EXPECT_GT(EaseValue(Ease::InOutBack, 0.85f), 1.0f);
}

// --- Timing ---

TEST_F(Tweens, MoveReachesTheTargetAtTheDurationWithTheDefaultEase) {
  object.transform.localPosition = {0, 0, 7};
  bool completed = false;
  tweens.Move(object, {4, -2}, {.duration = 0.5f, .onComplete = [&] { completed = true; }});
  world.RunForGameTime(0.25f);
  EXPECT_NEAR(X(), 3.0f, 1e-4f);  // out-quad is three quarters there at half time
  EXPECT_FALSE(completed);
  world.RunForGameTime(0.25f);
  EXPECT_TRUE(completed);
  // The comparison is exact, so the last step must land on the end value itself and not on a sum
  // of small steps.
  EXPECT_EQ(object.transform.Position(), Vector3(4, -2, 7));  // z is not tweened
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(Tweens, TimeScaleZeroFreezesGameTweensButNotUnscaledOnes) {
  GameObject& button = *world.CreateObject("button");
  tweens.MoveX(object, 5, {.duration = 0.5f});
  tweens.Scale(button, 2.0f, {.duration = 0.5f, .unscaled = true});
  world.SetTimeScale(0.0f);
  // RunFor counts real time. Game time stands still at scale zero, so a wait measured in game time
  // would have nothing to count.
  world.RunFor(1.0f);
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(button.transform.localScale, Vector3(2, 2, 1));
  world.SetTimeScale(0.5f);  // slow motion: half a second of game time per real second
  // Half a real second gives 0.25 s of game time, half of the 0.5 s duration, so the object is
  // somewhere on its way. The second half second completes it.
  world.RunFor(0.5f);
  EXPECT_GT(X(), 0.0f);
  EXPECT_LT(X(), 5.0f);
  world.RunFor(0.5f);
  EXPECT_FLOAT_EQ(X(), 5.0f);
}

TEST_F(Tweens, StartValueIsReadWhenTheDelayEnds) {
  tweens.MoveX(object, 10, {.duration = 1.0f, .delay = 0.5f, .ease = Ease::Linear});
  world.RunForGameTime(0.25f);
  object.transform.localPosition.x = 4;  // moved while the tween waits
  // Now 0.4 s have passed of a 0.5 s delay, so the tween has not yet written anything and the 4
  // set by hand stands.
  world.RunForGameTime(0.15f);
  EXPECT_EQ(X(), 4.0f);
  world.RunForGameTime(0.6f);  // half a second after the delay
  // Halfway from 4 to 10 is 7. A start value read when the tween was created would be 0 and give 5
  // here.
  EXPECT_NEAR(X(), 7.0f, 1e-3f);
  world.RunForGameTime(0.5f);
  EXPECT_FLOAT_EQ(X(), 10.0f);
}

TEST_F(Tweens, ZeroDurationEndsOnItsFirstStep) {
  int completed = 0;
  tweens.LocalMoveY(object, 3, {.duration = 0, .onComplete = [&] { ++completed; }});
  world.Frame();
  EXPECT_EQ(object.transform.localPosition.y, 3.0f);
  EXPECT_EQ(completed, 1);
}

// --- Kinds of target ---

TEST_F(Tweens, EveryTransformOperationReachesItsEndValue) {
  GameObject& parent = *world.CreateObject("parent");
  parent.transform.localPosition = {10, 20};
  parent.transform.localRotation = 90;
  struct Case {
    std::string name;
    std::function<void(GameObject&)> start;
    std::function<void(GameObject&)> check;
  };
  // Each case starts one operation on a fresh child and checks its end value. Under a parent
  // turned by 90, a world rotation of 450 becomes a local one of 360, which is kept as it is and
  // not wrapped to 0.
  const std::vector<Case> cases = {
      {"Move",
       [&](GameObject& o) {
         tweens.Move(o, {11, 22});
       },
       [](GameObject& o) {
         EXPECT_NEAR(o.transform.Position().x, 11, 1e-4f);
         EXPECT_NEAR(o.transform.Position().y, 22, 1e-4f);
       }},
      {"MoveX", [&](GameObject& o) { tweens.MoveX(o, 12); },
       [](GameObject& o) {
         // Under the turned parent, world x is 10 minus local y. Reaching 12 therefore takes local
         // y to -2, and world y must stay at 20.
         EXPECT_NEAR(o.transform.Position().x, 12, 1e-4f);
         EXPECT_NEAR(o.transform.Position().y, 20, 1e-4f);
       }},
      {"MoveY", [&](GameObject& o) { tweens.MoveY(o, 25); },
       [](GameObject& o) {
         // World y is 20 plus local x here, so this move changes local x to 5 and leaves world x
         // at 9.
         EXPECT_NEAR(o.transform.Position().x, 9, 1e-4f);
         EXPECT_NEAR(o.transform.Position().y, 25, 1e-4f);
       }},
      {"LocalMove",
       [&](GameObject& o) {
         tweens.LocalMove(o, {2, 3});
       },
       [](GameObject& o) { EXPECT_EQ(o.transform.localPosition, Vector3(2, 3, 0)); }},
      {"LocalMoveX", [&](GameObject& o) { tweens.LocalMoveX(o, -2); },
       [](GameObject& o) { EXPECT_EQ(o.transform.localPosition, Vector3(-2, 1, 0)); }},
      {"LocalMoveY", [&](GameObject& o) { tweens.LocalMoveY(o, -3); },
       [](GameObject& o) { EXPECT_EQ(o.transform.localPosition, Vector3(0, -3, 0)); }},
      {"Scale", [&](GameObject& o) { tweens.Scale(o, 0.5f); },
       [](GameObject& o) { EXPECT_EQ(o.transform.localScale, Vector3(0.5f, 0.5f, 1)); }},
      {"Scale vector",
       [&](GameObject& o) {
         tweens.Scale(o, Vector2{2, 3});
       },
       [](GameObject& o) { EXPECT_EQ(o.transform.localScale, Vector3(2, 3, 1)); }},
      {"Rotate", [&](GameObject& o) { tweens.Rotate(o, 450); },
       [](GameObject& o) { EXPECT_FLOAT_EQ(o.transform.localRotation, 360); }},
      {"LocalRotate", [&](GameObject& o) { tweens.LocalRotate(o, -30); },
       [](GameObject& o) { EXPECT_FLOAT_EQ(o.transform.localRotation, -30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = *world.CreateObject(c.name, &parent);
    o.transform.localPosition = {0, 1};  // world (9, 20) under the turned parent
    c.start(o);
    // The cases give no duration, so this half second has to cover the default one.
    world.RunForGameTime(0.5f);
    c.check(o);
  }
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(Tweens, ValueHandsEachStepToTheSetter) {
  std::vector<float> seen;
  float fill = 0;
  // The address of fill only identifies the tween as its target; the value itself is written by
  // the setter.
  tweens.Value(&fill, 10, 20, [&](float v) { seen.push_back(fill = v); },
               {.duration = 0.1f, .ease = Ease::Linear});
  world.RunForGameTime(0.1f);
  // A tenth of a second is six frames of 1/60 s. The first step already moves: 10 + 10 * (1/60) /
  // 0.1 is about 11.67, so the start value 10 is never handed out.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_NEAR(seen[0], 10 + 10 * kFrame / 0.1f, 1e-3f);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(fill, 20.0f);
}

TEST_F(Tweens, AnInactiveObjectKeepsTweening) {
  object.SetActive(false);
  tweens.LocalMoveX(object, 2);
  world.RunForGameTime(0.5f);
  EXPECT_EQ(object.transform.localPosition.x, 2.0f);
}

// --- Loops ---

TEST_F(Tweens, YoyoEndsAtTheStartAfterAnEvenCountAndAtTheEndAfterAnOdd) {
  for (int loops : {1, 2, 3, 4}) {
    SCOPED_TRACE(loops);
    // Starting at -1, which is neither end of the tween, makes the check fail if the setter never
    // runs.
    float v = -1;
    tweens.Value(&v, 0, 10, [&](float x) { v = x; },
                 {.duration = 0.5f, .loops = loops, .loopType = LoopType::Yoyo});
    world.RunForGameTime(0.5f * static_cast<float>(loops));
    EXPECT_EQ(v, loops % 2 == 0 ? 0.0f : 10.0f);
    EXPECT_FALSE(tweens.IsTweening(&v));
  }
}

TEST_F(Tweens, YoyoPlaysTheEaseBackwards) {
  float v = 0;
  tweens.Value(&v, 0, 10, [&](float x) { v = x; },
               {.duration = 0.5f, .ease = Ease::InQuad, .loops = 2, .loopType = LoopType::Yoyo});
  // This is halfway through the second cycle. Applying in-quad afresh on the way back would give
  // 10 - 2.5 = 7.5 instead.
  world.RunForGameTime(0.75f);
  EXPECT_NEAR(v, 2.5f, 1e-3f);  // the way back retraces in-quad: a quarter at the half
}

TEST_F(Tweens, RestartLoopsJumpBackAndForeverNeverCompletes) {
  bool completed = false;
  tweens.LocalMoveX(object, 4, {.duration = 0.5f, .ease = Ease::Linear, .loops = -1, .onComplete = [&] {
                                  completed = true;
                                }});
  // 10.25 s is 20.5 cycles of 0.5 s, so the object is halfway through a fresh run from 0 to 4.
  world.RunForGameTime(10.25f);
  EXPECT_NEAR(object.transform.localPosition.x, 2.0f, 1e-3f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(Tweens, IncrementalLoopsAddTheChangeEachCycle) {
  object.transform.localPosition.x = 1;
  tweens.LocalMoveX(object, 3,
                    {.duration = 0.5f, .ease = Ease::Linear, .loops = 3, .loopType = LoopType::Incremental});
  // Each cycle adds 3 - 1 = 2. The first ends at 3, and half of the second brings x to 4; after
  // three cycles it is 1 + 3 * 2 = 7, where it stays.
  world.RunForGameTime(0.75f);
  EXPECT_NEAR(object.transform.localPosition.x, 4.0f, 1e-3f);
  world.RunForGameTime(0.75f);
  EXPECT_FLOAT_EQ(object.transform.localPosition.x, 7.0f);
  world.RunForGameTime(1.0f);
  EXPECT_FLOAT_EQ(object.transform.localPosition.x, 7.0f);
}

// --- Speed and paths ---

TEST_F(Tweens, SpeedBasedPathGivesEachSegmentTheTimeOfItsLength) {
  bool completed = false;
  // With speedBased the duration field is read as units per second. The path is 3 + 1 = 4 units
  // long, so at speed 2 it takes 2 s: the corner comes at 1.5 s and the middle of the short
  // segment at 1.75 s.
  tweens.Path(
      object, {{3, 0}, {3, 1}},
      {.duration = 2.0f, .ease = Ease::Linear, .speedBased = true, .onComplete = [&] { completed = true; }});
  world.RunForGameTime(1.5f);
  EXPECT_NEAR(X(), 3.0f, 1e-3f);
  EXPECT_NEAR(object.transform.Position().y, 0.0f, 1e-3f);
  world.RunForGameTime(0.25f);
  EXPECT_NEAR(X(), 3.0f, 1e-3f);
  EXPECT_NEAR(object.transform.Position().y, 0.5f, 1e-3f);
  EXPECT_FALSE(completed);
  world.RunForGameTime(0.25f);
  EXPECT_TRUE(completed);
  EXPECT_EQ(object.transform.Position(), Vector3(3, 1, 0));
}

TEST_F(Tweens, PathByDurationKeepsAnEvenPaceAndStartsWhereTheObjectIs) {
  object.transform.localPosition = {1, 0};
  // The path runs from the object's own position (1, 0), so its segments are 3 and 1 units long.
  // At an even pace the corner comes after 0.75 s; equal time for each segment would put it at 0.5
  // s.
  tweens.Path(object, {{1, 3}, {2, 3}}, {.duration = 1.0f, .ease = Ease::Linear});
  world.RunForGameTime(0.75f);
  EXPECT_NEAR(X(), 1.0f, 1e-3f);
  EXPECT_NEAR(object.transform.Position().y, 3.0f, 1e-3f);
  world.RunForGameTime(0.25f);
  EXPECT_EQ(object.transform.Position(), Vector3(2, 3, 0));
}

TEST_F(Tweens, LocalPathLoopsIncrementally) {
  GameObject& child = *world.CreateObject("child", &object);
  object.transform.localPosition = {5, 5};
  // The first cycle takes the child from (0, 0) to (1, 1) and the second adds the same change
  // again. The parent's offset of (5, 5) must not enter, as the points are local.
  tweens.LocalPath(child, {{1, 0}, {1, 1}},
                   {.duration = 1.0f, .ease = Ease::Linear, .loops = 2, .loopType = LoopType::Incremental});
  world.RunForGameTime(2.0f);
  EXPECT_EQ(child.transform.localPosition, Vector3(2, 2, 0));
}

TEST_F(Tweens, SpeedBasedMoveTakesDistanceOverSpeed) {
  // The distance is 5, so at 2 units per second the move takes 2.5 s, and 1.25 s is exactly
  // halfway.
  tweens.Move(object, {3, 4}, {.duration = 2.0f, .ease = Ease::Linear, .speedBased = true});
  world.RunForGameTime(1.25f);
  EXPECT_NEAR(X(), 1.5f, 1e-3f);
  world.RunForGameTime(1.25f);
  EXPECT_EQ(object.transform.Position(), Vector3(3, 4, 0));
}

// --- Killing and callbacks ---

TEST_F(Tweens, AKilledTweenCallsNoCallback) {
  int updates = 0, completions = 0;
  float v = 0;
  TweenHandle byHandle =
      tweens.MoveX(object, 5, {.onUpdate = [&] { ++updates; }, .onComplete = [&] { ++completions; }});
  tweens.Value(&v, 0, 1, [&](float x) { v = x; },
               {.onUpdate = [&] { ++updates; }, .onComplete = [&] { ++completions; }});
  world.RunForGameTime(0.25f);
  // Both tweens share this counter: 0.25 s is 15 frames, and 15 * 2 = 30.
  EXPECT_EQ(updates, 30);
  EXPECT_TRUE(byHandle.IsAlive());
  byHandle.Kill();
  EXPECT_FALSE(byHandle.IsAlive());
  EXPECT_EQ(tweens.Kill(&v), 1u);
  // A kill leaves the value where the last step put it and does not jump to the end, so these must
  // not change later.
  float xAtKill = X(), vAtKill = v;
  world.RunForGameTime(1.0f);
  EXPECT_EQ(updates, 30);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(X(), xAtKill);
  EXPECT_EQ(v, vAtKill);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(Tweens, AnOldHandleNeverReachesALaterTweenInTheSameSlot) {
  TweenHandle old = tweens.MoveX(object, 1, {.duration = 0.1f});
  world.RunForGameTime(0.2f);
  EXPECT_FALSE(old.IsAlive());
  TweenHandle fresh = tweens.MoveX(object, 5, {.duration = 0.5f});
  // Both ways of killing through the stale handle must leave the fresh tween alone, even though it
  // may occupy the slot that the old one left.
  old.Kill();
  tweens.Kill(old);
  EXPECT_TRUE(fresh.IsAlive());
  EXPECT_FALSE(TweenHandle{}.IsAlive());
  // A default handle refers to no tween, and killing it does nothing.
  TweenHandle{}.Kill();
  world.RunForGameTime(0.5f);
  EXPECT_EQ(X(), 5.0f);
}

TEST_F(Tweens, CompletionCallbackMayStartTheNextTweenOfTheSameTarget) {
  std::vector<Vector3> seenAtCompletion;
  tweens.Move(object, {1, 0}, {.duration = 0.5f, .onComplete = [&] {
                                 // The end position is already applied when the callback runs.
                                 // Killing the object's tweens here includes the one that is
                                 // completing, while the MoveY started right after it must survive
                                 // the end of the pass.
                                 seenAtCompletion.push_back(object.transform.Position());
                                 tweens.Kill(object);
                                 tweens.MoveY(object, 5, {.duration = 0.5f, .ease = Ease::Linear});
                               }});
  world.RunForGameTime(0.5f);
  ASSERT_EQ(seenAtCompletion.size(), 1u);
  EXPECT_EQ(seenAtCompletion[0], Vector3(1, 0, 0));
  world.RunForGameTime(0.25f);
  EXPECT_NEAR(object.transform.Position().y, 2.5f, 0.1f);
  // The extra frame keeps the check from depending on the exact frame in which the second tween
  // ends.
  world.RunForGameTime(0.25f + kFrame);
  EXPECT_EQ(object.transform.Position(), Vector3(1, 5, 0));
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(Tweens, ACallbackMayKillTweensLaterInTheSamePass) {
  int laterCallbacks = 0;
  tweens.LocalMoveX(object, 1, {.duration = 0.1f, .onComplete = [&] { tweens.Kill(object); }});
  tweens.LocalMoveY(
      object, 1,
      {.duration = 0.1f, .onUpdate = [&] { ++laterCallbacks; }, .onComplete = [&] { ++laterCallbacks; }});
  // The 0.1 s tweens need six frames, so five leave both a step short. In the final pass the x
  // tween, added first, completes and kills the y tween before its turn.
  world.RunFrames(5);
  int beforeTheEnd = laterCallbacks;
  world.RunForGameTime(0.5f);
  EXPECT_EQ(laterCallbacks, beforeTheEnd);  // its final step never ran
  EXPECT_EQ(object.transform.localPosition.x, 1.0f);
  EXPECT_LT(object.transform.localPosition.y, 1.0f);
}

TEST_F(Tweens, AnUpdateCallbackMayKillItsOwnTween) {
  int updates = 0, completions = 0;
  // The handle is declared first because the callback refers to it, and it is assigned before any
  // frame runs, so the callback sees the real tween.
  TweenHandle h;
  h = tweens.LocalMoveX(object, 1,
                        {.duration = 0.1f,
                         .onUpdate =
                             [&] {
                               ++updates;
                               h.Kill();
                             },
                         .onComplete = [&] { ++completions; }});
  world.RunForGameTime(0.5f);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completions, 0);
}

TEST_F(Tweens, TweensAddedWhileTweensAdvanceStartNextFrame) {
  int innerSteps = 0;
  bool added = false;
  float key = 0;
  tweens.LocalMoveX(object, 1, {.onUpdate = [&] {
                      if (added) return;
                      added = true;
                      // A null setter is accepted: this tween exists only for its callback. The
                      // added flag stops later updates from starting more of them.
                      tweens.Value(&key, 0, 1, nullptr, {.onUpdate = [&] { ++innerSteps; }});
                    }});
  world.Frame();
  EXPECT_EQ(innerSteps, 0);
  world.Frame();
  EXPECT_EQ(innerSteps, 1);
}

TEST_F(Tweens, TheLaterOfTwoTweensOnOnePropertyWins) {
  tweens.LocalMoveX(object, 1, {.duration = 0.1f});  // finishes and frees its slot
  world.RunForGameTime(0.2f);
  tweens.LocalMoveX(object, -10, {.duration = 5.0f});
  tweens.LocalMoveX(object, 10, {.duration = 0.5f});  // takes the freed slot, still steps last
  world.RunForGameTime(0.5f);
  // The older tween still writes its own value in each frame, but the later one steps after it and
  // overwrites that value.
  EXPECT_EQ(object.transform.localPosition.x, 10.0f);
  world.Frame();  // the older tween carries on alone
  EXPECT_LT(object.transform.localPosition.x, 10.0f);
}

TEST_F(Tweens, ADestroyedTargetsTweensAreDroppedSilently) {
  GameObject& child = *world.CreateObject("child", &object);
  int callbacks = 0;
  auto count = [&] { ++callbacks; };
  tweens.Move(object, {5, 5}, {.onUpdate = count, .onComplete = count});
  tweens.Rotate(child, 90, {.delay = 0.2f, .onUpdate = count, .onComplete = count});
  tweens.Value(&child, 0, 1, [&](float) { ++callbacks; }, {.onComplete = count});
  // Destroy only marks the object, and the next frame removes it together with its child. After
  // that frame the child's address may still be compared but not followed.
  world.Destroy(&object);
  world.Frame();  // tweens step before the frame's destruction
  EXPECT_EQ(tweens.Count(), 0u);
  EXPECT_FALSE(tweens.IsTweening(&child));
  // The frame above stepped the tweens once before destroying their targets, so some callbacks may
  // already have counted. Only calls made after this point matter.
  callbacks = 0;
  world.RunForGameTime(1.0f);
  EXPECT_EQ(callbacks, 0);
}

TEST_F(Tweens, BadDefinitionsAreReportedAndStillEnd) {
  Log::ResetCounts();
  // The empty sink swallows the expected messages, while the log still counts them.
  Log::SetSink([](LogLevel, std::string_view) {});
  int completions = 0;
  tweens.LocalMoveX(object, 1, {.duration = -1.0f, .onComplete = [&] { ++completions; }});
  tweens.LocalMoveY(object, 1, {.loops = 0, .onComplete = [&] { ++completions; }});
  // With speedBased the duration is a speed, and at zero speed no distance is ever covered, so
  // this needs a rule of its own to end.
  tweens.Scale(object, 2.0f, {.duration = 0.0f, .speedBased = true, .onComplete = [&] { ++completions; }});
  tweens.Path(*world.CreateObject("path"), {}, {.onComplete = [&] { ++completions; }});
  Log::SetSink({});
  // The four errors are counted before any frame has run, so a bad definition is reported when the
  // tween is created.
  EXPECT_EQ(Log::ErrorCount(), 4);
  world.RunForGameTime(0.5f);
  EXPECT_EQ(completions, 4);
  EXPECT_EQ(object.transform.localPosition.y, 1.0f);
  // The count is shared by the whole process, so it is cleared for the tests that follow.
  Log::ResetCounts();
}
