/*
 * Simulates particles on the CPU: each Update with a positive time step ages, moves and culls the
 * live ones, then emits new ones from bursts and a steady rate. Newborns are therefore first moved
 * on the following step. Local-space particles are stored relative to the transform and converted
 * by WorldPosition, while world-space ones are stored as they are.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace Engine {

ParticleEmitter::~ParticleEmitter() {
  if (system_) system_->Unregister(this);
}

void ParticleEmitter::Awake() {
  if (auto* render = GetWorld().GetSystem<RenderSystem>()) render->Register(this);
  particles_.reserve(static_cast<size_t>(std::max(settings.maxParticles, 0)));
  if (settings.playOnAwake) Play();
}

void ParticleEmitter::Play() {
  // Restarts the emission cycle but leaves live particles alone.
  emitting_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
}

void ParticleEmitter::Stop() { emitting_ = false; }

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int n) {
  for (int i = 0; i < n; ++i) Spawn();
}

Vector2 ParticleEmitter::WorldPosition(const Particle& p) const {
  if (settings.space == ParticleSpace::World) return p.position;
  return Vector2(transform->Position()) + Rotate(p.position, transform->Rotation());
}

float ParticleEmitter::Size(const Particle& p) const {
  return settings.startSize + (settings.endSize - settings.startSize) * p.Life();
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
  return Color::Lerp(settings.startColor, settings.endColor, p.Life());
}

void ParticleEmitter::Update() {
  float dt = GetWorld().DeltaTime();
  if (dt > 0.0f) Step(dt);
}

void ParticleEmitter::Spawn() {
  // At the cap a birth is skipped, not postponed.
  if (particles_.size() >= static_cast<size_t>(std::max(settings.maxParticles, 0))) return;
  Random& rng = GetWorld().Rng();
  bool local = settings.space == ParticleSpace::Local;
  float half = settings.spread * 0.5f;
  // Local particles leave out the transform's rotation here because WorldPosition applies it
  // later; adding it now would count it twice.
  float angle = settings.direction + (local ? 0.0f : transform->Rotation()) + rng.Range(-half, half);
  float speed = rng.Range(settings.speedMin, settings.speedMax);
  Vector2 offset;
  if (settings.spawnRadius > 0.0f) {
    // The square root spreads births evenly over the disc instead of bunching at the centre.
    float a = rng.Range(0.0f, 360.0f);
    offset = Rotate({settings.spawnRadius * std::sqrt(rng.Value()), 0.0f}, a);
  }
  Particle p;
  p.position = local ? offset : Vector2(transform->Position()) + offset;
  p.velocity = Rotate({speed, 0.0f}, angle);
  p.lifetime = settings.lifetime;
  particles_.push_back(p);
}

void ParticleEmitter::Step(float dt) {
  Vector2 gravity = settings.gravity;
  // Gravity is given in world axes, so it is turned back into local axes; WorldPosition's rotation
  // then restores its direction.
  if (settings.space == ParticleSpace::Local) gravity = Rotate(gravity, -transform->Rotation());
  bool collide = settings.reportCollisions && collisionHook;
  // Compacts in place so the survivors keep their order (no flicker in the draw order).
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    // A true result from the hook removes the particle, which is tested at its new position with
    // half its size as radius.
    if (collide && collisionHook(WorldPosition(p), Size(p) * 0.5f)) continue;
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  float remaining = dt;
  while (emitting_ && remaining > 0.0f) {
    // Decided up front, so float rounding at the cycle's end cannot leave a zero-length step.
    bool cycleEnds = settings.duration > 0.0f && remaining >= settings.duration - cycleTime_;
    // With duration 1, cycle time 0.9 and dt 0.25, this step is 0.1 and the other 0.15 runs in the
    // next cycle if looping.
    float step = cycleEnds ? std::max(settings.duration - cycleTime_, 0.0f) : remaining;
    float end = cycleTime_ + step;
    // The window includes its start but not its end, so a burst on the border of two steps fires
    // once.
    for (const ParticleBurst& b : settings.bursts)
      if (b.time >= cycleTime_ && b.time < end) Emit(b.count);
    // Fractions carry over: rate 10 over 0.25 s owes 2.5, so two are born and 0.5 waits.
    emitDebt_ += settings.rate * step;
    while (emitDebt_ >= 1.0f) {
      Spawn();
      emitDebt_ -= 1.0f;
    }
    remaining -= step;
    cycleTime_ = end;
    if (cycleEnds) {
      cycleTime_ = 0.0f;
      if (!settings.loop) emitting_ = false;
    }
  }
}

}  // namespace Engine
