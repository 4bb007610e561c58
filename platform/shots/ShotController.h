#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/shots/ShotDef.h"
#include "platform/shots/ShotKinds.h"

namespace Engine {

class GameObject;

// Fires one shot pattern from its object's world position into the world's bullet pool
// (ShotLibrary::Pool()), on game time: a time scale of 0 freezes it, slow motion slows it.
// The first shot leaves at StartShot; a pattern ends by itself after its `repeat` shots (or
// rounds), or runs until StopShot. Switching the object off stops it.
class ShotController : public Component {
 public:
  ShotController() = default;
  explicit ShotController(ShotDef def);

  // The pattern of that name from the world's ShotLibrary. false (and an error) when there is
  // no library or no such pattern; the controller then keeps its old pattern.
  bool Configure(std::string_view patternName);
  // A pattern given directly; false (and an error naming the field) when it cannot be fired.
  bool Configure(ShotDef def);
  bool IsConfigured() const { return configured_; }
  const ShotDef& Definition() const { return def_; }

  // Starts the pattern from its beginning (restarts it when it is firing). Does nothing while
  // the object is switched off or without a usable pattern.
  void StartShot();
  void StopShot();
  bool IsShooting() const { return shooting_; }

  // The centre of the pattern in the shot-pattern convention (0 = straight down the screen,
  // counter-clockwise positive; see ShotDef.h). Starts as the definition's centreAngle; the
  // centre angles of a sequence's steps are turns against it. Aimed shots use it only while
  // they have no target.
  void SetCentreAngle(float degrees) { centreAngle_ = degrees; }
  float CentreAngle() const { return centreAngle_; }
  // What aimed shots aim at (its world position at each shot); nullptr: none. With a
  // ShotLibrary in the world the target is forgotten when it is destroyed.
  void SetTarget(GameObject* target) { target_ = target; }
  GameObject* Target() const { return target_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ShotLibrary;

  const ShotDef& StepDef() const;
  bool HasShotLeft(const ShotDef& step) const;
  void Advance();
  void NextStep(double stepEnd);
  void Fire(const ShotDef& step);

  ShotDef def_;
  bool configured_ = false;
  bool shooting_ = false;
  float centreAngle_ = 0.0f;
  GameObject* target_ = nullptr;

  double elapsed_ = 0.0;    // game seconds since StartShot
  double stepStart_ = 0.0;  // when the current step began, on the same clock
  size_t stepIndex_ = 0;
  int shotInStep_ = 0;
  int round_ = 0;
  uint64_t startFrame_ = 0;
  std::vector<BulletLaunch> launches_;  // the bullets of the shot being fired
};

}  // namespace Engine
