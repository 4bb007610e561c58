/*
 * Drives an event dispatcher that lives as a component in a bare engine world, mostly by letting
 * callbacks append letters to a shared string, so that one comparison checks both which callbacks
 * ran and in what order. The middle tests change the listener chain from inside a running post:
 * additions wait for the next post, while removals and clearing take effect at once. The last ones
 * cover lifetime: callbacks go with their owner or their dispatcher, and a world keeps a single
 * registered dispatcher.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "shell/EventDispatcher.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/TypeBullet.h"

using Qelto::EventDispatcher;
using Qelto::EventID;

namespace {

// The world must be declared before the reference, which is initialised from it. The string is
// destroyed before the world, so no callback may append to it during teardown.
struct Dispatcher : ::testing::Test {
  Engine::World world;
  EventDispatcher& dispatcher = EventDispatcher::Instance(world);
  std::string calls;
};

}  // namespace

TEST_F(Dispatcher, InstanceMakesOneNamedDispatcher) {
  EXPECT_EQ(dispatcher.gameObject->name, "Singleton - EventDispatcher");
  EXPECT_EQ(&EventDispatcher::Instance(world), &dispatcher);
  EXPECT_EQ(world.RootCount(), 1u);
}

TEST_F(Dispatcher, PostRunsTheChainInOrderWithThePayload) {
  int seen = -1;
  dispatcher.RegisterListener(EventID::Bullet, [&](const std::any&) { calls += "a"; });
  dispatcher.RegisterListener(EventID::Bullet, [&](const std::any& p) {
    TypeBullet t = TypeBullet::None;
    // If the payload can't be read as this type, seen stays -1 and the test fails.
    if (Qelto::PayloadAs(p, t)) seen = static_cast<int>(t);
    calls += "b";
  });
  dispatcher.RegisterListener(EventID::Coin, [&](const std::any&) { calls += "c"; });
  dispatcher.PostEvent(EventID::Bullet, TypeBullet::BulletLaser);
  EXPECT_EQ(calls, "ab");
  EXPECT_EQ(seen, 5);
}

TEST_F(Dispatcher, AnEventNobodyListensToDoesNothingAndMakesNoEntry) {
  dispatcher.RegisterListener(EventID::Coin, [&](const std::any&) { calls += "c"; });
  // Posting has to look the event up without inserting an entry for it.
  dispatcher.PostEvent(EventID::Sound, 42);
  EXPECT_EQ(calls, "");
  EXPECT_FALSE(dispatcher.HasEntry(EventID::Sound));
}

TEST_F(Dispatcher, TheSameCallbackTwiceRunsTwice) {
  Qelto::Listener callback = [&](const std::any&) { calls += "x"; };
  dispatcher.RegisterListener(EventID::Coin, callback);
  dispatcher.RegisterListener(EventID::Coin, callback);
  dispatcher.PostEvent(EventID::Coin);
  EXPECT_EQ(calls, "xx");
}

TEST_F(Dispatcher, ACallbackRegisteredDuringAPostWaitsForTheNextPost) {
  dispatcher.RegisterListener(EventID::Disable, [&](const std::any&) {
    calls += "a";
    // Each run adds one more callback. The first post gives "a"; the second gives "a" and "n" from
    // the first addition, while the one just added waits, hence "aan" and not "aann".
    dispatcher.RegisterListener(EventID::Disable, [&](const std::any&) { calls += "n"; });
  });
  dispatcher.PostEvent(EventID::Disable);
  EXPECT_EQ(calls, "a");
  dispatcher.PostEvent(EventID::Disable);
  EXPECT_EQ(calls, "aan");
}

TEST_F(Dispatcher, ACallbackRemovedDuringAPostIsNotCalledAgain) {
  // Captured by reference because the id is known only after the removing callback, which must
  // come first in the chain, has been registered.
  uint64_t second = 0;
  dispatcher.RegisterListener(EventID::Disable, [&](const std::any&) {
    calls += "a";
    dispatcher.RemoveListener(EventID::Disable, second);
  });
  second = dispatcher.RegisterListener(EventID::Disable, [&](const std::any&) { calls += "b"; });
  dispatcher.PostEvent(EventID::Disable);
  // The second post removes the same id again, which must leave the remaining listener alone.
  dispatcher.PostEvent(EventID::Disable);
  EXPECT_EQ(calls, "aa");
  EXPECT_EQ(dispatcher.ListenerCount(EventID::Disable), 1u);
}

// The place of a callback removed during a post is used again only after the post, which
// still holds it: a callback registered meanwhile must not run in its stead.
TEST_F(Dispatcher, ACallbackRegisteredAfterOneRemovedDuringAPostWaitsForTheNextPost) {
  uint64_t second = 0;
  dispatcher.RegisterListener(EventID::Disable, [&](const std::any&) {
    calls += "a";
    // Limits the swap to the first post; without it the second post would register another
    // callback. It relies on a real id never being 0.
    if (second == 0) return;
    dispatcher.RemoveListener(EventID::Disable, second);
    second = 0;
    dispatcher.RegisterListener(EventID::Disable, [&](const std::any&) { calls += "n"; });
  });
  second = dispatcher.RegisterListener(EventID::Disable, [&](const std::any&) { calls += "b"; });
  dispatcher.PostEvent(EventID::Disable);
  EXPECT_EQ(calls, "a");
  dispatcher.PostEvent(EventID::Disable);
  EXPECT_EQ(calls, "aan");
}

TEST_F(Dispatcher, ClearingDuringAPostStopsTheRestOfIt) {
  dispatcher.RegisterListener(EventID::Coin, [&](const std::any&) {
    calls += "a";
    dispatcher.ClearAllListener();
  });
  dispatcher.RegisterListener(EventID::Coin, [&](const std::any&) { calls += "b"; });
  dispatcher.PostEvent(EventID::Coin);
  // Finds an empty chain, so the string stays "a".
  dispatcher.PostEvent(EventID::Coin);
  EXPECT_EQ(calls, "a");
}

namespace {
struct Listening : Engine::Component {
  // Must be set before the event is posted, since the callback dereferences it.
  std::string* calls = nullptr;
  void Listen() {
    Qelto::EventDispatcherExtension::RegisterListener(*this, EventID::Disable,
                                                      [this](const std::any&) { *calls += "L"; });
  }
};
}  // namespace

// A boss made per use registers on creation; once destroyed its callback must not run.
TEST_F(Dispatcher, CallbacksOfADestroyedObjectGoWithIt) {
  Engine::GameObject* boss = world.CreateObject("Boss");
  auto* listening = boss->AddComponent<Listening>();
  listening->calls = &calls;
  listening->Listen();
  Qelto::EventDispatcherExtension::PostEvent(*listening, EventID::Disable);
  EXPECT_EQ(calls, "L");
  world.Destroy(boss);
  // The checks below hold once a frame has passed after the destruction.
  world.Frame();
  dispatcher.PostEvent(EventID::Disable);
  EXPECT_EQ(calls, "L");
  EXPECT_EQ(dispatcher.ListenerCount(EventID::Disable), 0u);
}

TEST_F(Dispatcher, ASecondDispatcherDestroysItselfAndTheFirstKeepsItsCallbacks) {
  dispatcher.RegisterListener(EventID::Coin, [&](const std::any&) { calls += "c"; });
  Engine::GameObject* other = world.CreateObject("Other");
  other->AddComponent<EventDispatcher>();
  world.Frame();
  EXPECT_EQ(world.Find("Other"), nullptr);
  EXPECT_EQ(EventDispatcher::Registered(world), &dispatcher);
  EventDispatcher::Instance(world).PostEvent(EventID::Coin);
  EXPECT_EQ(calls, "c");
}

// Doesn't use the fixture, whose dispatcher reference would dangle after the destruction.
TEST(EventDispatcherLife, ADestroyedDispatcherIsReplacedOnNextUse) {
  Engine::World world;
  EventDispatcher& first = EventDispatcher::Instance(world);
  first.RegisterListener(EventID::Coin,
                         [](const std::any&) { FAIL() << "callbacks die with their dispatcher"; });
  world.Destroy(first.gameObject);
  world.Frame();
  // Must precede the next Instance call, which creates a replacement; Registered only looks.
  EXPECT_EQ(EventDispatcher::Registered(world), nullptr);
  EventDispatcher& second = EventDispatcher::Instance(world);
  second.PostEvent(EventID::Coin);
  EXPECT_FALSE(second.HasEntry(EventID::Coin));
}
