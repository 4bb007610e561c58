/*
 * Plays a shot pattern against a clock of game seconds: Configure checks and stores it, StartShot
 * zeroes the clock, and Update adds the frame's time. Both of the latter call Advance, which
 * compares due times with that clock, fires through Fire and lets NextStep move on. A single
 * pattern runs through the same loop as a sequence of one step. A pattern must be configured
 * before StartShot is called.
 */
#include "platform/shots/ShotController.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/shots/BulletPool.h"
#include "platform/shots/ShotKinds.h"
#include "platform/shots/ShotLibrary.h"

namespace Engine {

namespace {

// Shots due at the same moment as the clock fire in this frame despite float sums.
constexpr double kEpsilon = 1e-6;

// A repeat-counted step ends at its last shot, with no interval after it: 3 shots 0.2 apart last
// 0.4 seconds, so the next step's first shot leaves together with the third.
double StepLength(const ShotDef& step) {
  if (step.kind == ShotKind::Wait || step.duration > 0.0f) return step.duration;
  if (step.repeat == 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(step.repeat - 1) * step.interval;
}

}  // namespace

ShotController::ShotController(ShotDef def) { Configure(std::move(def)); }

bool ShotController::Configure(std::string_view patternName) {
  auto* library = gameObject ? GetWorld().GetSystem<ShotLibrary>() : nullptr;
  const ShotDef* def = library ? library->Find(patternName) : nullptr;
  if (!def) {
    Log::Error("shot pattern '" + std::string(patternName) +
               "': " + (library ? "not in the shot library" : "no ShotLibrary in the world"));
    return false;
  }
  return Configure(*def);
}

bool ShotController::Configure(ShotDef def) {
  std::string error = ValidateShot(def);
  if (!error.empty()) {
    Log::Error("shot pattern '" + def.name + "': " + error);
    return false;
  }
  // Stopped before the swap because stepIndex_ may lie beyond the new pattern's steps; StartShot
  // resets it. A refused pattern returns earlier and leaves the current one firing.
  StopShot();
  def_ = std::move(def);
  centreAngle_ = def_.centreAngle;
  configured_ = true;
  // A shot of a step plans at most `count` bullets: firing keeps to the room made now.
  int most = def_.count;
  for (const ShotDef& step : def_.steps) most = std::max(most, step.count);
  launches_.reserve(static_cast<size_t>(most));
  return true;
}

void ShotController::StartShot() {
  if (!configured_) {
    Log::Error("ShotController on '" + (gameObject ? gameObject->name : std::string()) +
               "': StartShot without a pattern");
    return;
  }
  if (!IsActiveAndEnabled()) return;
  shooting_ = true;
  elapsed_ = stepStart_ = 0.0;
  stepIndex_ = 0;
  shotInStep_ = 0;
  round_ = 0;
  // This frame's time passed before the start, whether or not Update still runs in it.
  startFrame_ = GetWorld().FrameCount();
  Advance();
}

void ShotController::StopShot() { shooting_ = false; }

void ShotController::Awake() {
  if (auto* library = GetWorld().GetSystem<ShotLibrary>()) library->Track(this);
}

void ShotController::OnDestroy() {
  if (auto* library = GetWorld().GetSystem<ShotLibrary>()) library->Untrack(this);
}

// Switching the object on again does not resume the pattern; it needs a new StartShot.
void ShotController::OnDisable() { StopShot(); }

void ShotController::Update() {
  if (!shooting_ || GetWorld().FrameCount() == startFrame_) return;
  elapsed_ += GetWorld().DeltaTime();
  Advance();
}

const ShotDef& ShotController::StepDef() const {
  // Fire recognises a single pattern by the address of this reference, so a copy would not do.
  return def_.kind == ShotKind::Sequence ? def_.steps[stepIndex_] : def_;
}

bool ShotController::HasShotLeft(const ShotDef& step) const {
  if (step.kind == ShotKind::Wait) return false;
  // The end is exclusive: with interval 0.2, a duration of 0.5 fires at 0, 0.2 and 0.4, while a
  // duration of 0.4 fires only at 0 and 0.2.
  if (step.duration > 0.0f)
    return shotInStep_ * static_cast<double>(step.interval) < step.duration - kEpsilon;
  return step.repeat == 0 || shotInStep_ < step.repeat;
}

// Fires every shot that is due by now and moves through the steps whose time is over.
void ShotController::Advance() {
  // One long frame may fire several shots and cross several steps; Fire and NextStep end the loop
  // by clearing shooting_.
  while (shooting_) {
    const ShotDef& step = StepDef();
    if (HasShotLeft(step)) {
      if (stepStart_ + shotInStep_ * static_cast<double>(step.interval) > elapsed_ + kEpsilon) return;
      Fire(step);
      ++shotInStep_;
      continue;
    }
    double end = stepStart_ + StepLength(step);
    if (end > elapsed_ + kEpsilon) return;
    NextStep(end);
  }
}

void ShotController::NextStep(double stepEnd) {
  // A single pattern is one round of one step; its `repeat` counts shots, not rounds.
  bool sequence = def_.kind == ShotKind::Sequence;
  size_t steps = sequence ? def_.steps.size() : 1;
  int rounds = sequence ? def_.repeat : 1;
  if (++stepIndex_ >= steps) {
    stepIndex_ = 0;
    ++round_;
    if (rounds > 0 && round_ >= rounds) {
      shooting_ = false;
      return;
    }
  }
  // The next step counts from the planned end, not from elapsed_, so late frames add no drift: a
  // step ending at 0.4 but noticed at 0.43 still hands over 0.4.
  stepStart_ = stepEnd;
  shotInStep_ = 0;
}

void ShotController::Fire(const ShotDef& step) {
  auto* library = GetWorld().GetSystem<ShotLibrary>();
  BulletPool* pool = library ? library->Pool() : nullptr;
  if (!pool) {
    Log::Error("shot pattern '" + def_.name + "' on '" + gameObject->name + "': no BulletPool to fire into");
    StopShot();
    return;
  }
  ShotMoment moment;
  moment.origin = transform->Position();
  // Configure already copied a single pattern's angle into centreAngle_, so adding it here would
  // count it twice. In a sequence centred on 10, a step of 30 fires around 40.
  moment.centreAngle = centreAngle_ + (&step == &def_ ? 0.0f : step.centreAngle);
  if (target_ && target_->ActiveInHierarchy()) moment.target = Vector2(target_->transform.Position());
  moment.shotIndex = shotInStep_;
  moment.rng = &GetWorld().Rng();

  launches_.clear();
  PlanShot(step, moment, launches_);
  for (const BulletLaunch& launch : launches_) {
    BulletFlight flight{.angle = launch.angle,
                        .speed = launch.speed,
                        .acceleration = step.acceleration,
                        .minSpeed = step.minSpeed,
                        .maxSpeed = step.maxSpeed,
                        .angularVelocity = step.angularVelocity};
    // Bullets of this shot taken before the failure stay in flight.
    if (!pool->Take(step.bullet, moment.origin, flight)) {
      Log::Error("shot pattern '" + def_.name + "': bullet template '" + step.bullet + "' cannot be made");
      StopShot();
      return;
    }
  }
}

}  // namespace Engine
