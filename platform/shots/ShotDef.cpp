/*
 * Checks a shot definition before it is fired and names the first field that breaks a rule.
 * ValidateShot starts ValidateAt at the top level, which calls itself for the steps of a sequence
 * and passes down a prefix, so an error reads like "steps[2].interval: must be more than 0
 * seconds". An empty string means that no rule was broken.
 */
#include "platform/shots/ShotDef.h"

#include <cmath>
#include <utility>

namespace Engine {

namespace {

std::string Field(const std::string& prefix, std::string_view name) { return prefix + std::string(name); }

std::string ValidateAt(const ShotDef& def, const std::string& prefix, bool inSequence) {
  if (def.kind == ShotKind::Wait) {
    if (!inSequence) return Field(prefix, "kind") + ": a wait only belongs in the steps of a sequence";
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well.
    if (!(def.duration > 0.0f)) return Field(prefix, "wait") + ": must be more than 0 seconds";
    return {};
  }
  if (def.repeat < 0) return Field(prefix, "repeat") + ": must be 0 (until stopped) or more";
  if (def.duration < 0.0f) return Field(prefix, "duration") + ": must not be negative";
  if (def.kind == ShotKind::Sequence) {
    // Refusing nested sequences keeps the recursion one level deep and lets the controller manage
    // with a single step index.
    if (inSequence) return Field(prefix, "steps") + ": a sequence cannot be a step of another";
    if (def.steps.empty()) return Field(prefix, "steps") + ": needs at least one step";
    bool takesTime = false;
    for (size_t i = 0; i < def.steps.size(); ++i) {
      const ShotDef& step = def.steps[i];
      std::string error = ValidateAt(step, prefix + "steps[" + std::to_string(i) + "].", true);
      if (!error.empty()) return error;
      // Only a step with no duration and exactly one shot takes no time. Two shots 0.5 s apart
      // take 0.5 s, and a repeat of 0 never ends by itself; the step's own check has already made
      // sure that a firing step's interval is above 0.
      takesTime = takesTime || step.duration > 0.0f || step.repeat != 1;
    }
    // A round that takes no time, repeated until stopped, would fire forever within one frame.
    if (def.repeat == 0 && !takesTime)
      return Field(prefix, "steps") + ": a round repeated until stopped must take time";
    return {};
  }
  if (def.bullet.empty()) return Field(prefix, "bullet") + ": needs a template name";
  if (def.count < 1) return Field(prefix, "count") + ": must be at least 1";
  // Shots are timed as index times interval, so with an interval of 0 they would all be due at
  // once, and an unlimited repeat would never let the controller's loop finish.
  if (!(def.interval > 0.0f)) return Field(prefix, "interval") + ": must be more than 0 seconds";
  if (def.speed < 0.0f) return Field(prefix, "speed") + ": must not be negative";
  if (def.minSpeed < 0.0f) return Field(prefix, "minSpeed") + ": must not be negative";
  if (def.maxSpeed < 0.0f || (def.maxSpeed > 0.0f && def.maxSpeed < def.minSpeed))
    return Field(prefix, "maxSpeed") + ": must be 0 (no cap) or at least minSpeed";
  // Both ends at 0 pass: a random spread then uses the plain speed instead of drawing one.
  if (def.speedRange.min < 0.0f || def.speedRange.max < def.speedRange.min)
    return Field(prefix, "speedRange") + ": needs 0 <= min <= max";
  // Either sign is meaningful for these, so they only have to be finite.
  const std::pair<const char*, float> numbers[] = {{"acceleration", def.acceleration},
                                                   {"angularVelocity", def.angularVelocity},
                                                   {"spread", def.spread},
                                                   {"centreAngle", def.centreAngle},
                                                   {"angleStep", def.angleStep}};
  for (const auto& [name, value] : numbers)
    if (!std::isfinite(value)) return Field(prefix, name) + ": must be a finite number";
  return {};
}

}  // namespace

std::string_view KindName(ShotKind kind) {
  switch (kind) {
    case ShotKind::NWay:
      return "nway";
    case ShotKind::Aimed:
      return "aimed";
    case ShotKind::Spiral:
      return "spiral";
    case ShotKind::Ring:
      return "ring";
    case ShotKind::RandomSpread:
      return "random";
    case ShotKind::Wait:
      return "wait";
    case ShotKind::Sequence:
      return "sequence";
  }
  // Reached only by a value outside the named kinds, such as one cast from a number.
  return "?";
}

std::string ValidateShot(const ShotDef& def) { return ValidateAt(def, "", false); }

}  // namespace Engine
