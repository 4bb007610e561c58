#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/render/Color.h"

namespace Engine {

class RenderSystem;

// Emits `count` particles at `time` seconds into each emission cycle.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
};

enum class ParticleSpace {
  World,  // particles stay where they were born when the emitter moves
  Local,  // particles move with the emitter
};

// How an emitter looks and behaves; the defaults make a small white puff.
struct ParticleSettings {
  std::string sprite{};  // empty: plain discs
  float rate = 10.0f;    // particles per second of game time
  std::vector<ParticleBurst> bursts{};
  float duration = 1.0f;  // seconds of one emission cycle
  bool loop = true;       // start a new cycle when one ends; else stop emitting
  bool playOnAwake = true;
  float lifetime = 1.0f;  // seconds
  float speedMin = 1.0f;  // world units per second
  float speedMax = 2.0f;
  float direction = 90.0f;   // degrees counter-clockwise from +x, turned with the emitter
  float spread = 360.0f;     // full cone angle in degrees around `direction`
  float spawnRadius = 0.0f;  // born at a random point of this disc around the emitter
  float startSize = 0.2f;    // world units (diameter)
  float endSize = 0.0f;
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0.0f);
  Vector2 gravity{};  // world units per second squared
  int maxParticles = 100;
  ParticleSpace space = ParticleSpace::World;
  int sortingOrder = 0;
  // Tests every particle each step with `collisionHook` (see below).
  bool reportCollisions = false;
};

struct Particle {
  Vector2 position{};  // world units, or relative to the emitter in local space
  Vector2 velocity{};
  float age = 0.0f;
  float lifetime = 1.0f;

  float Life() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }  // 0 at birth, 1 at death
};

// Spawns and moves particles in its Update, on game time (time scale 0 freezes them),
// drawing every random value from the world's seeded generator.
class ParticleEmitter : public Component {
 public:
  ParticleEmitter() = default;
  // Room for maxParticles from the making on (again at Awake if the settings grew): the first
  // time an emitter plays allocates nothing.
  explicit ParticleEmitter(ParticleSettings s) : settings(std::move(s)) {
    particles_.reserve(static_cast<size_t>(std::max(settings.maxParticles, 0)));
  }
  ~ParticleEmitter() override;

  ParticleSettings settings;

  // With settings.reportCollisions, called for each live particle after it moved in a
  // step, with its world position and radius; returning true kills the particle (it hit
  // something). The caller decides what is hit, usually with a physics overlap query, so
  // this module stays free of physics. Keep it cheap: it runs once per particle per frame.
  std::function<bool(Vector2 position, float radius)> collisionHook;

  // Starts a fresh emission cycle (bursts fire again).
  void Play();
  // Stops emitting; live particles play out.
  void Stop();
  // Removes every live particle.
  void Clear();
  // Spawns n particles now (up to maxParticles), whether playing or not.
  void Emit(int n);

  bool IsEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  size_t ParticleCount() const { return particles_.size(); }
  std::span<const Particle> Particles() const { return particles_; }
  // A particle's world position, size and colour at its age.
  Vector2 WorldPosition(const Particle& p) const;
  float Size(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend class RenderSystem;
  void Spawn();
  void Step(float dt);

  std::vector<Particle> particles_;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  bool emitting_ = false;
  RenderSystem* system_ = nullptr;
};

}  // namespace Engine
