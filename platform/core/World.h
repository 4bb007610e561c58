#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/System.h"
#include "platform/core/TypeSlot.h"

namespace Engine {

// The running game: every object, the clocks, the frame loop, delayed calls, routines,
// templates, scenes and the services (systems) added to it.
class World {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // --- Frames and clocks ---
  // Runs one frame of `realDelta` seconds; game time advances by realDelta * time scale.
  void Frame(float realDelta = kHeadlessFrameTime);
  void RunFrames(int count, float realDelta = kHeadlessFrameTime);
  // Runs frames of the headless frame time until `seconds` of real time have passed.
  void RunFor(float realSeconds);
  // Runs headless frames until `seconds` of game time have passed (at most maxFrames).
  void RunForGameTime(float seconds, int maxFrames = 1000000);

  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  uint64_t FrameCount() const { return frameCount_; }
  bool InFrame() const { return inFrame_; }
  int PhysicsStepsLastFrame() const { return physicsStepsLastFrame_; }

  Random& Rng() { return random_; }

  // --- Objects ---
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys the object (and its children) at the end of the frame in which `delay`
  // game seconds have passed. Objects destroyed together leave their parents' lists once all
  // their callbacks have run; Find no longer finds them from their first callback on.
  void Destroy(GameObject* object, float delay = 0.0f);
  // A root object (or a path below one, "Canvas/Home") by name.
  GameObject* Find(std::string_view path) const;
  size_t RootCount() const { return roots_.size(); }
  GameObject* Root(size_t index) const { return roots_[index].get(); }
  size_t ObjectCount() const { return objectCount_; }

  // --- Templates ---
  // A template is a named builder that assembles a fresh object tree under `parent` and
  // returns its root. The world runs every Awake of the new tree after the builder ends.
  using TemplateBuilder = std::function<GameObject*(World&, GameObject* parent)>;
  void RegisterTemplate(std::string name, TemplateBuilder builder);
  bool HasTemplate(std::string_view name) const;
  // The copy carries exactly the template's name. nullptr (and an error) if unknown. A copy
  // made ahead by PrepareCopies is handed out first: placed and woken as a new one would be.
  GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);
  // Builds copies of the template ahead (up to `count` waiting), kept switched off outside the
  // scene, so that a later Instantiate builds, and allocates, nothing: what an event brings in
  // (a boss, a rocket's blasts) is made at the level's start. The waiting copies are no part
  // of the play's state (GameObject::Waiting). Makes at most `most` now; returns how many.
  // `ready` runs on each copy made, switched off and not woken: what its waking and its first
  // use will add can be made then.
  int PrepareCopies(std::string_view name, int count, int most,
                    const std::function<void(GameObject&)>& ready = {});
  // Destroys the waiting copies of the template.
  void DropCopies(std::string_view name);
  // The first waiting copy of the template, or nullptr.
  GameObject* WaitingCopy(std::string_view name) const;

  // --- Scenes ---
  using SceneBuilder = std::function<void(World&)>;
  void RegisterScene(std::string name, SceneBuilder builder);
  // Discards every object of the current scene and builds the named one: at once between
  // frames, at the end of the frame when called during one.
  void LoadScene(std::string_view name);
  const std::string& SceneName() const { return sceneName_; }
  // Runs `fn` with lifecycle callbacks held back, then wakes the objects it made.
  void Build(const std::function<void()>& fn);

  // --- Systems ---
  // A system may be added at any time, even from inside another system's hook.
  template <class T, class... Args>
  T* AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    raw->world = this;
    const size_t slot = TypeSlot<T>();
    if (slot >= systemsBySlot_.size()) systemsBySlot_.resize(slot + 1, nullptr);
    systemsBySlot_[slot] = raw;
    systems_.push_back(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    const size_t slot = TypeSlot<T>();
    return slot < systemsBySlot_.size() ? static_cast<T*>(systemsBySlot_[slot]) : nullptr;
  }

  // --- Frame subscriptions ---
  // The callback runs once per frame, after the components' Update.
  uint64_t SubscribeFrame(std::function<void()> callback);
  void Unsubscribe(uint64_t id);

  // --- Used by Component ---
  void ScheduleInvoke(Component* owner, std::string name, float delay, float rate, std::function<void()> fn);
  void CancelInvokes(const Component* owner, std::string_view name, bool all);
  bool HasInvoke(const Component* owner, std::string_view name) const;
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(uint64_t id);
  void StopRoutinesOf(const Component* owner);
  size_t RoutineCount() const;
  // Room for this many delayed calls and routines at once, made now: scheduling and starting
  // up to that many allocates nothing (beyond what the callbacks themselves hold).
  void Reserve(size_t calls, size_t routines);

 private:
  friend class GameObject;
  friend class Component;

  struct InvokeEntry {
    Component* owner = nullptr;
    std::string name;
    double due = 0.0;
    float rate = -1.0f;  // < 0: once
    std::function<void()> fn;
    uint64_t scheduledFrame = 0;
    bool dead = false;
  };
  struct Subscription {
    uint64_t id;
    std::function<void()> fn;
  };

  // Lifecycle plumbing (called by GameObject).
  void OnComponentAttached(Component* c);
  void ActivateComponent(Component* c);    // Awake (once), OnEnable, queue Start
  void DeactivateComponent(Component* c);  // OnDisable, stop routines
  void Wake(GameObject* root);
  void DestroyNow(GameObject* object);
  void SweepDestroyed();
  void ForgetObject(GameObject* object);
  void MarkDying(GameObject* object);
  bool Building() const { return buildDepth_ > 0; }

  void SetActiveBit(const Component* c, bool on);
  template <class Fn>
  void ForEachActive(size_t n, const std::vector<uint64_t>& skip, Fn fn);
  void RunStarts();
  void RunUpdates();
  void RunFixedUpdates();
  void RunInvokes();
  void RunRoutines();
  void RunDestruction();
  void Compact();
  bool RoutineReady(const RoutineState& s) const;
  void Resume(RoutineState& s);
  void FinishIfEnded(RoutineState& s);
  void ClearScene();
  // By index: a hook may add a system (the game makes its own on first use).
  template <class Fn>
  void EachSystem(Fn fn) {
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i]);
  }

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> registry_;  // every live component, in creation order
  // By registry index: the components switched on (OnEnable ran, OnDisable has not), so a frame
  // costs what the switched-on components cost, not the pooled ones waiting switched off.
  std::vector<uint64_t> activeBits_;
  // By registry index, beside activeBits_: the components whose type has no Update, no FixedUpdate.
  std::vector<uint64_t> noUpdateBits_;
  std::vector<uint64_t> noFixedUpdateBits_;
  bool registryHoles_ = false;
  std::vector<std::pair<Component*, uint64_t>> startQueue_;
  std::vector<GameObject*> pendingDestroy_;  // null where an entry went with an ancestor
  size_t rescheduledFrom_ = SIZE_MAX;        // the first pending entry whose time was brought forward
  std::vector<GameObject*> sweepParents_;    // objects whose children lists lost some this pass
  bool rootsLostObjects_ = false;
  // Behind pointers: calls may schedule more while one runs.
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
  std::vector<std::unique_ptr<InvokeEntry>> spareInvokes_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::vector<std::unique_ptr<RoutineState>> spareRoutines_;  // ended ones, for the next to start
  std::deque<Subscription> subscriptions_;
  uint64_t nextId_ = 1;

  std::unordered_map<std::string, TemplateBuilder> templates_;
  struct Prepared {
    GameObject* object;
    bool active;  // as the template built it
  };
  std::vector<Prepared> prepared_;  // copies made ahead, oldest first
  std::unordered_map<std::string, SceneBuilder> scenes_;
  std::string sceneName_;
  std::string pendingScene_;

  std::vector<std::unique_ptr<System>> systems_;
  std::vector<System*> systemsBySlot_;  // by TypeSlot of the type it was added as

  Random random_;
  float timeScale_ = 1.0f;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double physicsAccumulator_ = 0.0;
  uint64_t frameCount_ = 0;
  int physicsStepsLastFrame_ = 0;
  int buildDepth_ = 0;
  bool inFrame_ = false;
  size_t objectCount_ = 0;
};

}  // namespace Engine
