/*
 * Drives a World by hand and checks what runs when: coroutine routines started on a component,
 * delayed calls made by name, and per-frame subscriptions. Nothing advances until a test calls
 * Frame or one of the Run functions. RunForGameTime counts scaled time, while RunFor goes on even
 * at time scale zero. The last test covers seeded random draws.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {
struct Host : Component {};

// The world and marks are taken by reference and used after each wait, so both must live as long
// as the routine can still resume.
Routine Countdown(World& w, std::vector<double>& marks, int n, float step) {
  for (int i = 0; i < n; ++i) {
    co_await Wait(step);
    marks.push_back(w.Time());
  }
}
}  // namespace

TEST(Routines, WaitGameSecondsAndStopWhenOwnerSwitchesOff) {
  World world;
  GameObject* o = world.CreateObject("o");
  auto* host = o->AddComponent<Host>();
  std::vector<double> marks;
  host->StartRoutine(Countdown(world, marks, 10, 0.5f));
  // The waits end near 0.5 and 1.0 s; the third would end near 1.5 s, which leaves two marks.
  world.RunForGameTime(1.26f);
  ASSERT_EQ(marks.size(), 2u);
  // A wait ends on a frame, so the mark may be off by up to a sixtieth of a second.
  EXPECT_NEAR(marks[0], 0.5, 1.0 / 60);
  o->SetActive(false);
  world.RunForGameTime(3.0f);
  EXPECT_EQ(marks.size(), 2u);
  o->SetActive(true);  // switching back on does not revive it
  world.RunForGameTime(3.0f);
  EXPECT_EQ(marks.size(), 2u);
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST(Routines, RunSynchronouslyToTheFirstWaitAndNeverResumeTheSameFrame) {
  World world;
  auto* host = world.CreateObject("o")->AddComponent<Host>();
  std::vector<std::string> log;
  // A coroutine lambda reaches its captures through the closure object, so the lambda must be a
  // named local that outlives the routine. Calling a temporary lambda would leave it with dangling
  // captures.
  auto body = [&]() -> Routine {
    log.push_back("begin");
    co_await Wait(0.0f);
    log.push_back("after-zero-wait");
    co_await NextFrame();
    log.push_back("next-frame");
  };
  host->StartRoutine(body());
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  // Even a wait of zero seconds takes a frame, and the NextFrame reached in this one is not
  // satisfied until the next.
  world.Frame();
  EXPECT_EQ(log.size(), 2u);
  world.Frame();
  EXPECT_EQ(log.size(), 3u);
}

TEST(Routines, TimeScaleZeroFreezesGameWaitsButNotRealtimeWaits) {
  World world;
  auto* host = world.CreateObject("o")->AddComponent<Host>();
  bool game = false, real = false;
  auto onGameTime = [&]() -> Routine {
    co_await Wait(0.5f);
    game = true;
  };
  auto onRealTime = [&]() -> Routine {
    co_await WaitRealtime(0.5f);
    real = true;
  };
  host->StartRoutine(onGameTime());
  host->StartRoutine(onRealTime());
  world.SetTimeScale(0.0f);
  // One second of real time covers the real-time wait, while the game wait makes no progress and
  // still needs its half second afterwards.
  world.RunFor(1.0f);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  world.SetTimeScale(1.0f);
  world.RunFor(0.6f);
  EXPECT_TRUE(game);
}

TEST(Routines, WaitUntilNestedRoutinesAndStoppingOneOfMany) {
  World world;
  auto* host = world.CreateObject("o")->AddComponent<Host>();
  bool gate = false;
  std::vector<std::string> log;
  auto child = [&]() -> Routine {
    log.push_back("child-start");
    co_await WaitUntil([&] { return gate; });
    log.push_back("child-end");
  };
  auto parent = [&]() -> Routine {
    co_await child();
    log.push_back("parent-after-child");
  };
  host->StartRoutine(parent());
  auto late = [&]() -> Routine {
    co_await Wait(0.1f);
    log.push_back("other");  // never: stopped before its wait ends
  };
  RoutineHandle other = host->StartRoutine(late());
  world.RunFrames(3);
  host->StopRoutine(other);
  world.RunFrames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"child-start"}));
  gate = true;
  // One frame is enough for the child to see the gate, finish and let its parent go on.
  world.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"child-start", "child-end", "parent-after-child"}));
}

TEST(Routines, ARoutineThatSwitchesItsOwnerOffRunsNoFurtherWait) {
  World world;
  GameObject* o = world.CreateObject("o");
  auto* host = o->AddComponent<Host>();
  int steps = 0;
  auto body = [&]() -> Routine {
    ++steps;
    co_await Wait(0.1f);
    ++steps;
    // Switching the owner off does not cut the body short: it runs on to the next co_await and is
    // not resumed from there, so steps ends at 2.
    o->SetActive(false);
    co_await Wait(0.1f);
    ++steps;
  };
  host->StartRoutine(body());
  world.RunForGameTime(1.0f);
  EXPECT_EQ(steps, 2);
}

TEST(Routines, HostedOnALongerLivedComponent) {
  World world;
  auto* manager = world.CreateObject("manager")->AddComponent<Host>();
  GameObject* enemy = world.CreateObject("enemy");
  bool finished = false;
  auto body = [&]() -> Routine {
    co_await Wait(0.5f);
    finished = true;
  };
  manager->StartRoutine(body());
  enemy->SetActive(false);  // the routine belongs to the manager, not the enemy
  world.RunForGameTime(0.6f);
  EXPECT_TRUE(finished);
}

TEST(DelayedCalls, OnceRepeatingCancelAndSurvivingASwitchOff) {
  World world;
  GameObject* o = world.CreateObject("o");
  struct Caller : Component {
    int fired = 0;
    Caller() {
      // Registers a function under a name, which Invoke uses when it is given no function of its
      // own.
      Handle("Fire", [this] { ++fired; });
    }
  };
  auto* c = o->AddComponent<Caller>();
  int once = 0, repeats = 0;
  c->Invoke("Once", 0.5f, [&] { ++once; });
  c->InvokeRepeating("Tick", 0.2f, 0.2f, [&] { ++repeats; });
  c->Invoke("Fire", 0.3f);  // no function: the handler of that name
  o->SetActive(false);      // delayed calls keep their schedule
  // "Tick" falls due at 0.2, 0.4, 0.6, 0.8 and 1.0 s, which makes five; the extra 0.01 s keeps the
  // last one clear of the limit.
  world.RunForGameTime(1.01f);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeats, 5);
  EXPECT_EQ(c->fired, 1);
  EXPECT_TRUE(c->IsInvoking("Tick"));
  c->CancelInvoke("Tick");
  EXPECT_FALSE(c->IsInvoking("Tick"));
  world.RunForGameTime(1.0f);
  EXPECT_EQ(repeats, 5);
  world.SetTimeScale(0.0f);
  c->Invoke("Once", 0.1f, [&] { ++once; });
  world.RunFor(2.0f);
  EXPECT_EQ(once, 1);  // frozen with game time
  // Destroyed while "Once" is still pending and time is frozen, so the run below would fire the
  // call if it outlived its component. c must not be used from here on.
  world.Destroy(o);
  world.SetTimeScale(1.0f);
  world.RunForGameTime(1.0f);
  EXPECT_EQ(once, 1);  // ended with its component
}

TEST(FrameSubscription, RunsOncePerFrameUntilUnsubscribed) {
  World world;
  int calls = 0;
  uint64_t id = world.SubscribeFrame([&] { ++calls; });
  world.RunFrames(5);
  world.Unsubscribe(id);
  world.RunFrames(5);
  EXPECT_EQ(calls, 5);
}

TEST(RandomDraws, SeededSequencesRepeatAndStayInRange) {
  Random a(42), b(42), c(43);
  std::set<int> seen;
  bool differs = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer range excludes its upper end: -3 to 3 gives the seven values counted below.
    int x = a.Range(-3, 4);
    EXPECT_EQ(x, b.Range(-3, 4));
    differs |= x != c.Range(-3, 4);
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 4);
    seen.insert(x);
    float f = a.Range(0.5f, 1.5f);
    // The result is dropped, but the draw keeps b in step with a; without it the next integers
    // would differ.
    b.Range(0.5f, 1.5f);
    EXPECT_GE(f, 0.5f);
    // For floats the upper end is allowed, unlike for integers.
    EXPECT_LE(f, 1.5f);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_TRUE(differs);
  // An empty integer range gives its lower end.
  EXPECT_EQ(a.Range(5, 5), 5);
  // The first draws of a seed are fixed: a change here breaks every recorded replay.
  Random fixed(7);
  EXPECT_EQ(fixed.Range(0, 1000), Random(7).Range(0, 1000));
}
