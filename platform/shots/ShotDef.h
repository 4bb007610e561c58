#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Angles of shot patterns are degrees about the screen axis, measured from straight down the
// screen (0 = towards -y, where the player is) and counter-clockwise positive: 90 fires to the
// right (+x), -90 to the left, 180 straight up. They are world angles: the shooter's rotation
// does not turn them.
enum class ShotKind {
  NWay,          // `count` bullets fanned over `spread` degrees around `centreAngle`
  Aimed,         // an n-way fan centred on the direction to the controller's target
  Spiral,        // `count` arms evenly around the circle, turned by `angleStep` each shot
  Ring,          // `count` bullets evenly around the circle, turned by `angleStep` each ring
  RandomSpread,  // `count` bullets at random angles within `spread` and speeds within `speedRange`
  Wait,          // a pause of `duration` seconds inside a sequence
  Sequence,      // `steps` one after another, the whole run `repeat` times
};

struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
};

// One shot pattern. Members a kind does not use are ignored, so a definition names only what
// differs from these defaults.
struct ShotDef {
  std::string name{};
  ShotKind kind = ShotKind::NWay;
  std::string bullet = "Bullet";  // template of the bullets

  // Bullet flight: world units per second, change per second, degrees per second of curving.
  float speed = 3.0f;
  float acceleration = 0.0f;
  float minSpeed = 0.0f;  // acceleration never takes the speed below this
  float maxSpeed = 0.0f;  // nor above this (0: no cap)
  float angularVelocity = 0.0f;
  FloatRange speedRange{};  // RandomSpread: speeds drawn from [min, max]; max 0: `speed`

  // Shape.
  int count = 1;
  float spread = 0.0f;  // NWay, Aimed: degrees from first to last bullet; RandomSpread: width
  // NWay, Spiral, Ring, RandomSpread (and Aimed without a target); in a step of a sequence a
  // turn against the sequence's centre angle.
  float centreAngle = 0.0f;
  float angleStep = 0.0f;  // Spiral, Ring: degrees added at each shot

  // Timing on game time. A step of a sequence ends with its last shot, or after `duration`.
  float interval = 0.2f;  // seconds between shots
  int repeat = 1;         // shots (Sequence: rounds of the steps); 0: until stopped
  float duration = 0.0f;  // > 0: fire for this long instead of `repeat` shots; Wait: its length

  // Sequence: shot patterns and waits. In files the steps take the sequence's bullet, speed
  // and interval settings as their defaults.
  std::vector<ShotDef> steps{};
};

std::string_view KindName(ShotKind kind);
// The problem with a definition as "field: message" ("steps[2].count: must be at least 1"),
// or empty when it can be fired.
std::string ValidateShot(const ShotDef& def);

}  // namespace Engine
