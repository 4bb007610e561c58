#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "tests/support/LogCapture.h"

using namespace Engine;

namespace {

// Records every lifecycle call as "name:Hook".
struct Recorder : Component {
  explicit Recorder(std::vector<std::string>& log, std::string id) : log_(log), id_(std::move(id)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override {
    Note("OnDisable");
    if (onDisable) onDisable();
  }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* hook) { log_.push_back(id_ + ":" + hook); }

  std::function<void()> onUpdate;
  std::function<void()> onDisable;
  std::vector<std::string>& log_;
  std::string id_;
};

std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& hook) {
  std::vector<std::string> out;
  for (const auto& e : log)
    if (e.find(hook) == std::string::npos) out.push_back(e);
  return out;
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, OrderOfHooksOverAnObjectsLife) {
  Calls log;  // outlives the world: its teardown still calls the hooks
  World world;
  GameObject* o = world.CreateObject("a");
  o->AddComponent<Recorder>(log, "a");
  EXPECT_EQ(log, (Calls{"a:Awake", "a:OnEnable"}));
  world.Frame();  // Start before the first Update; 1/60 s is less than a physics step
  EXPECT_EQ(log, (Calls{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
  log.clear();
  o->SetActive(false);
  o->SetActive(true);
  world.Frame();
  EXPECT_EQ(Without(log, "FixedUpdate"), (Calls{"a:OnDisable", "a:OnEnable", "a:Update"}));
  log.clear();
  world.Destroy(o);
  EXPECT_EQ(log, Calls{});  // destruction waits for the end of the frame
  world.Frame();
  EXPECT_EQ(Without(log, "FixedUpdate"), (Calls{"a:Update", "a:OnDisable", "a:OnDestroy"}));
}

TEST(Lifecycle, AwakeWaitsUntilTheObjectIsFirstActive) {
  Calls log;  // outlives the world: its teardown still calls the hooks
  World world;
  GameObject* parent = world.CreateObject("p");
  parent->SetActive(false);
  GameObject* child = world.CreateObject("c", parent);
  child->AddComponent<Recorder>(log, "c");
  world.Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(log, (Calls{"c:Awake", "c:OnEnable"}));
  world.Frame();
  EXPECT_EQ(log.back(), "c:Update");
  EXPECT_EQ(log[2], "c:Start");
}

TEST(Lifecycle, ComponentsCreatedDuringAFrameFirstUpdateNextFrame) {
  Calls log;  // outlives the world: its teardown still calls the hooks
  World world;
  GameObject* spawner = world.CreateObject("spawner");
  auto* r = spawner->AddComponent<Recorder>(log, "s");
  bool spawned = false;
  r->onUpdate = [&] {
    if (spawned) return;
    spawned = true;
    world.CreateObject("late")->AddComponent<Recorder>(log, "late");
  };
  world.Frame();
  EXPECT_EQ(log, (Calls{"s:Awake", "s:OnEnable", "s:Start", "s:Update", "late:Awake", "late:OnEnable"}));
  log.clear();
  world.Frame();
  EXPECT_EQ(Without(log, "FixedUpdate"), (Calls{"late:Start", "s:Update", "late:Update"}));
}

TEST(Lifecycle, SwitchingOffInsideCallbacksIsHonoured) {
  Calls log;  // outlives the world: its teardown still calls the hooks
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* a = world.CreateObject("a", root);
  GameObject* b = world.CreateObject("b", root);
  auto* ra = a->AddComponent<Recorder>(log, "a");
  b->AddComponent<Recorder>(log, "b");
  world.Frame();
  // a's OnDisable switches b off first; switching root off must not disable b twice.
  ra->onDisable = [&] { b->SetActive(false); };
  log.clear();
  root->SetActive(false);
  EXPECT_EQ(log, (Calls{"a:OnDisable", "b:OnDisable"}));
  log.clear();
  root->SetActive(true);
  EXPECT_EQ(log, (Calls{"a:OnEnable"}));
  EXPECT_FALSE(b->ActiveInHierarchy());

  // An Update that switches off an object later in the order stops that object's Update.
  ra->onUpdate = [&] { root->SetActive(false); };
  b->SetActive(true);
  log.clear();
  world.Frame();
  EXPECT_EQ(Without(log, "FixedUpdate"), (Calls{"a:Update", "a:OnDisable", "b:OnDisable"}));
}

TEST(Lifecycle, DisabledComponentSkipsUpdateButKeepsItsObjectActive) {
  Calls log;  // outlives the world: its teardown still calls the hooks
  World world;
  GameObject* o = world.CreateObject("o");
  auto* r = o->AddComponent<Recorder>(log, "o");
  world.Frame();
  log.clear();
  r->SetEnabled(false);
  world.Frame();
  r->SetEnabled(true);
  world.Frame();
  EXPECT_EQ(Without(log, "FixedUpdate"), (Calls{"o:OnDisable", "o:OnEnable", "o:Update"}));
}

TEST(Lifecycle, FixedUpdateRunsOnGameTimeSteps) {
  Calls log;  // outlives the world: its teardown still calls the hooks
  World world;
  world.CreateObject("o")->AddComponent<Recorder>(log, "o");
  world.Frame();
  log.clear();
  world.RunForGameTime(1.0f);
  auto steps = std::count(log.begin(), log.end(), "o:FixedUpdate");
  EXPECT_NEAR(steps, 50, 1);
  log.clear();
  world.SetTimeScale(0.4f);
  world.RunFor(1.0f);  // one real second of slow motion: 0.4 s of game time
  EXPECT_NEAR(std::count(log.begin(), log.end(), "o:FixedUpdate"), 20, 1);
  log.clear();
  world.SetTimeScale(0.0f);
  world.RunFor(1.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "o:FixedUpdate"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "o:Update"), 60);  // frames still run
}

TEST(Lifecycle, TemplateBuilderRunsAwakeAfterTheTreeIsWired) {
  World world;
  struct Needs : Component {
    GameObject* partner = nullptr;
    bool sawPartner = false;
    void Awake() override { sawPartner = partner != nullptr; }
  };
  world.RegisterTemplate("Pair", [](World& w, GameObject* parent) {
    GameObject* root = w.CreateObject("scratch", parent);
    auto* n = root->AddComponent<Needs>();
    n->partner = w.CreateObject("partner", root);
    return root;
  });
  GameObject* holder = world.CreateObject("holder");
  GameObject* copy = world.Instantiate("Pair", holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Pair");
  EXPECT_EQ(copy->Parent(), holder);
  EXPECT_TRUE(copy->GetComponent<Needs>()->sawPartner);
  testsupport::LogCapture log;
  EXPECT_EQ(world.Instantiate("Missing"), nullptr);
  EXPECT_TRUE(log.Said("unknown template 'Missing'"));
}

TEST(Lifecycle, LoadingASceneDiscardsEveryObjectOfThePreviousOne) {
  Calls log;  // outlives the world: its teardown still calls the hooks
  World world;
  world.RegisterScene("First", [&](World& w) { w.CreateObject("one")->AddComponent<Recorder>(log, "one"); });
  world.RegisterScene("Second", [&](World& w) { w.CreateObject("two")->AddComponent<Recorder>(log, "two"); });
  world.LoadScene("First");
  world.Frame();
  auto* r = world.Find("one")->GetComponent<Recorder>();
  r->onUpdate = [&] { world.LoadScene("Second"); };
  log.clear();
  world.Frame();
  EXPECT_EQ(Without(log, "FixedUpdate"),
            (Calls{"one:Update", "one:OnDisable", "one:OnDestroy", "two:Awake", "two:OnEnable"}));
  EXPECT_EQ(world.Find("one"), nullptr);
  ASSERT_NE(world.Find("two"), nullptr);
  EXPECT_EQ(world.SceneName(), "Second");
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST(Lifecycle, DestroyedParentTakesItsChildrenAndDelayedDestroyWaitsGameTime) {
  Calls log;  // outlives the world: its teardown still calls the hooks
  World world;
  GameObject* p = world.CreateObject("p");
  world.CreateObject("c", p)->AddComponent<Recorder>(log, "c");
  world.Destroy(p, 0.5f);
  world.RunForGameTime(0.45f);
  EXPECT_NE(world.Find("p"), nullptr);
  world.RunForGameTime(0.1f);
  EXPECT_EQ(world.Find("p"), nullptr);
  EXPECT_EQ(log.back(), "c:OnDestroy");
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// Many objects destroyed in one frame: each gets its callbacks once, in the order they were
// destroyed, including those destroyed or brought forward by another's callback, and they are
// out of their lists when the frame ends.
TEST(Lifecycle, ManyObjectsDestroyedInOneFrameEachGoOnceInOrder) {
  Calls log;
  World world;
  GameObject* pool = world.CreateObject("pool");
  std::vector<GameObject*> objects;
  for (int i = 0; i < 200; ++i) {
    GameObject* o = world.CreateObject("o" + std::to_string(i), pool);
    o->AddComponent<Recorder>(log, "o" + std::to_string(i));
    world.CreateObject("child", o);
    objects.push_back(o);
  }
  GameObject* keeper = world.CreateObject("keeper", pool);
  GameObject* later = world.CreateObject("later", pool);
  later->AddComponent<Recorder>(log, "later");
  GameObject* chained = world.CreateObject("chained");
  chained->AddComponent<Recorder>(log, "chained");
  world.Destroy(later, 10.0f);
  // The first object's going brings "later" forward and takes "chained" along in the same frame;
  // a dying object is no longer found by name.
  auto* first = objects[0]->GetComponent<Recorder>();
  first->onDisable = [&] {
    world.Destroy(later);
    world.Destroy(chained);
    EXPECT_EQ(pool->Find("o0"), nullptr);
  };
  world.Frame();
  log.clear();
  for (GameObject* o : objects) world.Destroy(o);
  world.Destroy(objects[5]);  // twice: still once
  world.Frame();

  std::vector<std::string> destroyed;
  for (const std::string& e : log)
    if (e.ends_with(":OnDestroy")) destroyed.push_back(e.substr(0, e.find(':')));
  ASSERT_EQ(destroyed.size(), 202u);
  // "later" was due first in the list once brought forward, so it goes right after "o0".
  EXPECT_EQ(destroyed[0], "o0");
  EXPECT_EQ(destroyed[1], "later");
  for (int i = 1; i < 200; ++i) EXPECT_EQ(destroyed[static_cast<size_t>(i + 1)], "o" + std::to_string(i));
  EXPECT_EQ(destroyed[201], "chained");
  ASSERT_EQ(pool->ChildCount(), 1u);
  EXPECT_EQ(pool->Child(0), keeper);
  EXPECT_EQ(world.Find("chained"), nullptr);
  EXPECT_EQ(world.ObjectCount(), 2u);
}

// A system made on first use may be made from inside another system's hook: the world's own
// pass over its systems goes on safely, and the new one takes part from then on.
TEST(Systems, OneAddedInsideAHookJoinsWithoutBreakingThePass) {
  struct Late : System {
    int steps = 0;
    void OnTweens(float, float) override { ++steps; }
  };
  struct Maker : System {
    int made = 0;
    void OnTweens(float, float) override {
      for (int i = 0; i < 64 && made < 64; ++i, ++made) world->AddSystem<Late>();  // grows the list
    }
  };
  World world;
  Maker* maker = world.AddSystem<Maker>();
  world.Frame();
  world.Frame();
  EXPECT_EQ(maker->made, 64);
  Late* late = world.GetSystem<Late>();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->steps, 2);  // the last one added ran in the frame it was made, and the next
}

TEST(Lifecycle, ComponentsWithoutUpdateAreSkippedAndTheRestKeepTheirOrder) {
  struct Quiet : Component {};
  Calls log;
  World world;
  GameObject* a = world.CreateObject("a");
  a->AddComponent<Quiet>();
  a->AddComponent<Recorder>(log, "a");
  GameObject* b = world.CreateObject("b");
  b->AddComponent<Quiet>();
  GameObject* c = world.CreateObject("c");
  c->AddComponent<Recorder>(log, "c");
  c->AddComponent<Quiet>();
  GameObject* d = world.CreateObject("d");
  d->AddComponent<Quiet>();
  d->AddComponent<Recorder>(log, "d");
  world.Frame();
  // A destroyed object leaves a hole in the world's list, closed at the frame's end: the
  // components after it move down by one, and what was known of them must move along.
  world.Destroy(b);
  world.Frame();
  GameObject* e = world.CreateObject("e");
  e->AddComponent<Recorder>(log, "e");
  e->AddComponent<Quiet>();
  world.Frame();
  log.clear();
  world.Frame();
  EXPECT_EQ(Without(log, "FixedUpdate"), (Calls{"a:Update", "c:Update", "d:Update", "e:Update"}));
}

TEST(Lifecycle, GetComponentSeesAComponentAddedAfterItWasAsked) {
  struct Quiet : Component {};
  Calls log;
  World world;
  GameObject* o = world.CreateObject("o");
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  auto* quiet = o->AddComponent<Quiet>();
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(o->GetComponent<Quiet>(), quiet);
  auto* r = o->AddComponent<Recorder>(log, "o");
  EXPECT_EQ(o->GetComponent<Recorder>(), r);
  EXPECT_EQ(o->GetComponent<Component>(), quiet);  // the first of the base type, as ever
}

TEST(Lifecycle, ACopyMadeAheadIsHandedOutAsANewOneWouldBe) {
  Calls log;
  World world;
  world.RegisterTemplate("boss", [&log](World& w, GameObject* parent) {
    GameObject* o = w.CreateObject("root", parent);
    o->AddComponent<Recorder>(log, "boss");
    w.CreateObject("part", o)->AddComponent<Recorder>(log, "part");
    return o;
  });
  GameObject* field = world.CreateObject("field");
  world.CreateObject("bird", field);
  EXPECT_EQ(world.PrepareCopies("boss", 2, 1), 1);  // at most one now
  EXPECT_EQ(world.PrepareCopies("boss", 2, 5), 1);  // then up to two waiting
  EXPECT_EQ(world.PrepareCopies("boss", 2, 5), 0);
  EXPECT_EQ(world.PrepareCopies("nothing", 2, 5), 0);
  world.Frame();
  EXPECT_TRUE(log.empty()) << "a waiting copy is not woken";
  GameObject* waiting = world.WaitingCopy("boss");
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(waiting->Waiting());
  EXPECT_FALSE(waiting->ActiveSelf());

  GameObject* boss = world.Instantiate("boss", field);
  EXPECT_EQ(boss, waiting);
  EXPECT_FALSE(boss->Waiting());
  EXPECT_TRUE(boss->ActiveInHierarchy());
  EXPECT_EQ(boss->name, "boss");
  EXPECT_EQ(field->Child(field->ChildCount() - 1), boss);  // last, as a new copy
  EXPECT_EQ(log, (Calls{"boss:Awake", "boss:OnEnable", "part:Awake", "part:OnEnable"}));

  world.DropCopies("boss");
  world.Frame();
  EXPECT_EQ(world.WaitingCopy("boss"), nullptr);
  log.clear();
  GameObject* fresh = world.Instantiate("boss", field);  // built anew once none waits
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, boss);
  EXPECT_EQ(log, (Calls{"boss:Awake", "boss:OnEnable", "part:Awake", "part:OnEnable"}));
}
