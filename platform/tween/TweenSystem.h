#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/System.h"
#include "platform/core/Vector.h"
#include "platform/tween/TweenDef.h"
#include "platform/tween/TweenHandle.h"

namespace Engine {

class GameObject;

// The tween manager. Add it with world.AddSystem<TweenSystem>(); components reach it with
// GetWorld().GetSystem<TweenSystem>(). The world advances every tween once per frame, after
// the timed routines: ordinary tweens on game time, unscaled ones on real time.
//
// A tween reads its start value when it starts (after its delay), so a chain of tweens on one
// object each begins where the previous one ended. Transform tweens belong to their object:
// Kill(object) ends them, and so does destroying the object (silently). A tween created while
// the tweens are advancing (from a callback) makes its first step in the next frame.
// Switching an object off does not pause its tweens. When two tweens drive one property, the
// one created later wins.
class TweenSystem : public System {
 public:
  TweenSystem();
  ~TweenSystem() override;

  // --- Transform tweens (target key: the object) ---
  TweenHandle Move(GameObject& object, Vector2 to, TweenDef def = {});  // world x, y; z kept
  TweenHandle MoveX(GameObject& object, float to, TweenDef def = {});
  TweenHandle MoveY(GameObject& object, float to, TweenDef def = {});
  TweenHandle LocalMove(GameObject& object, Vector2 to, TweenDef def = {});
  TweenHandle LocalMoveX(GameObject& object, float to, TweenDef def = {});
  TweenHandle LocalMoveY(GameObject& object, float to, TweenDef def = {});
  TweenHandle Scale(GameObject& object, float to, TweenDef def = {});  // local x and y
  TweenHandle Scale(GameObject& object, Vector2 to, TweenDef def = {});
  // Degrees about the screen axis, taken literally: no wrapping to the short way round, so
  // rotating from 0 to 360 is one full turn.
  TweenHandle Rotate(GameObject& object, float toDegrees, TweenDef def = {});  // world
  TweenHandle LocalRotate(GameObject& object, float toDegrees, TweenDef def = {});
  // Straight segments from where the object is when the tween starts through `points`, at an
  // even pace along the whole length: with speedBased each segment takes its length / speed.
  // Incremental loops shift the path by (last point - start) each cycle.
  TweenHandle Path(GameObject& object, std::span<const Vector2> points, TweenDef def = {});
  TweenHandle LocalPath(GameObject& object, std::span<const Vector2> points, TweenDef def = {});
  TweenHandle Path(GameObject& object, std::initializer_list<Vector2> points, TweenDef def = {}) {
    return Path(object, std::span(points.begin(), points.size()), std::move(def));
  }
  TweenHandle LocalPath(GameObject& object, std::initializer_list<Vector2> points, TweenDef def = {}) {
    return LocalPath(object, std::span(points.begin(), points.size()), std::move(def));
  }

  // --- A plain value, handed to `setter` each step (counters, alpha, fill bars) ---
  // `target` is the key that Kill(target) and IsTweening(target) match; pass the object whose
  // state the setter changes so that its destruction ends the tween too.
  TweenHandle Value(const void* target, float from, float to, std::function<void(float)> setter,
                    TweenDef def = {});

  // --- Control ---
  // Ends every tween of the target without calling any callback. Returns how many ended.
  size_t Kill(const void* target);
  size_t Kill(const GameObject& object) { return Kill(static_cast<const void*>(&object)); }
  void Kill(TweenHandle handle);
  void KillAll();
  bool IsAlive(TweenHandle handle) const;
  bool IsTweening(const void* target) const;
  size_t Count() const { return live_; }  // tweens waiting for their delay or running
  // Room for `count` tweens at once, made now: starting up to that many allocates nothing
  // (beyond what their callbacks hold).
  void Reserve(size_t count);

  void OnTweens(float dt, float unscaledDt) override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  enum class Kind : uint8_t { Move, LocalMove, Scale, Rotate, LocalRotate, Path, LocalPath, Value };
  enum class State : uint8_t { Free, Waiting, Running, Dead };
  struct Tween;

  TweenHandle Add(Kind kind, GameObject* object, const void* target, Vector3 to, uint8_t axes,
                  TweenDef&& def);
  void Advance(Tween& t, float dt);
  void End(Tween& t);
  uint32_t MakeSlot();  // a new free slot, past the others

  std::vector<std::unique_ptr<Tween>> tweens_;  // stable slots: callbacks may add tweens while one runs
  std::vector<uint32_t> order_;                 // live slots in creation order: later tweens win a conflict
  std::vector<uint32_t> free_;
  std::vector<uint32_t> ended_;  // reused after the next pass, never under a running callback
  uint64_t nextId_ = 1;
  size_t live_ = 0;
};

}  // namespace Engine
