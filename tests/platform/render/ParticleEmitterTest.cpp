/*
 * Runs particle emitters inside a small World and checks how many particles live, where they are
 * and what gets drawn. Each test adds emitters to a World of its own, advances it by frames, real
 * time or game time, then reads the emitter or the draw list. Anything that could disturb a count
 * is switched off or put out of reach, such as a rate of 0 where only bursts or Emit should make
 * particles. Counts from a steady rate may be off by one; counts from bursts and Emit are exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSystem.h"

using namespace Engine;

namespace {

// Each call makes a new object, so two emitters in one World have separate transforms. The tests
// never delete the pointer and use it only while their World is alive.
ParticleEmitter* AddEmitter(World& world, ParticleSettings settings) {
  return world.CreateObject("sparks")->AddComponent<ParticleEmitter>(std::move(settings));
}

// Flattens to x, y pairs in particle order, so comparing two results also compares the count and
// the order.
std::vector<float> Positions(const ParticleEmitter& e) {
  std::vector<float> out;
  for (const Particle& p : e.Particles()) {
    out.push_back(p.position.x);
    out.push_back(p.position.y);
  }
  return out;
}

}  // namespace

TEST(ParticleEmitter, EmitsAtItsRateOnGameTimeAndFreezesAtTimeScaleZero) {
  World world;
  world.Rng().Seed(7);
  // The lifetime of 10 outlasts the two game seconds of this test and the cap of 1000 is far above
  // 60, so the count depends on the rate alone.
  ParticleEmitter* e = AddEmitter(world, {.rate = 30, .lifetime = 10, .maxParticles = 1000});
  world.RunForGameTime(1.0f);
  EXPECT_NEAR(static_cast<double>(e->ParticleCount()), 30.0, 1.0);

  world.SetTimeScale(0.0f);
  size_t frozenCount = e->ParticleCount();
  std::vector<float> frozenAt = Positions(*e);
  // RunFor counts real seconds, so two of them pass here while game time stands still.
  world.RunFor(2.0f);
  EXPECT_EQ(e->ParticleCount(), frozenCount);
  EXPECT_EQ(Positions(*e), frozenAt);

  world.SetTimeScale(0.5f);  // one more game second takes two real seconds
  world.RunFor(2.0f);
  EXPECT_NEAR(static_cast<double>(e->ParticleCount()), 60.0, 1.0);
}

TEST(ParticleEmitter, ASeedReplaysTheSameParticles) {
  // Every run has its own World, which leaves the seed as the only difference between two runs.
  auto run = [](uint64_t seed) {
    World world;
    world.Rng().Seed(seed);
    ParticleEmitter* e = AddEmitter(world, {.rate = 20, .spawnRadius = 0.5f, .gravity = {0, -9.8f}});
    world.RunFrames(40);
    return Positions(*e);
  };
  std::vector<float> a = run(42);
  // Two empty results would compare equal and prove nothing.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, run(42));
  EXPECT_NE(a, run(43));
}

TEST(ParticleEmitter, BurstsLifetimeMaxParticlesAndStopping) {
  World world;
  // The first 5 particles are still alive at 0.5 s, since they last 0.8 s, so only 45 of the 200
  // fit under the cap of 50.
  ParticleEmitter* e = AddEmitter(world, {.rate = 0,
                                          .bursts = {{.time = 0, .count = 5}, {.time = 0.5f, .count = 200}},
                                          .duration = 1,
                                          .loop = false,
                                          .lifetime = 0.8f,
                                          .maxParticles = 50});
  world.Frame();
  EXPECT_EQ(e->ParticleCount(), 5u);
  world.RunForGameTime(0.5f);
  EXPECT_EQ(e->ParticleCount(), 50u);  // the big burst is capped
  world.RunForGameTime(0.6f);          // the cycle ended and did not loop
  EXPECT_FALSE(e->IsEmitting());
  // The second burst was born at about 0.5 s and expires near 1.3 s; this step ends past 2 s, so
  // none is left.
  world.RunForGameTime(1.0f);
  EXPECT_EQ(e->ParticleCount(), 0u);
  EXPECT_FALSE(e->IsAlive());

  e->Emit(3);  // by hand, while stopped
  EXPECT_EQ(e->ParticleCount(), 3u);
  e->Clear();
  EXPECT_EQ(e->ParticleCount(), 0u);
  e->Play();  // a fresh cycle fires its first burst again
  world.Frame();
  EXPECT_EQ(e->ParticleCount(), 5u);
  e->Stop();
  // Two seconds exceed the 0.8 s lifetime, so the five particles have run out by the check whether
  // or not Stop itself removes any.
  world.RunForGameTime(2.0f);
  EXPECT_EQ(e->ParticleCount(), 0u);
}

TEST(ParticleEmitter, CollisionHookKillsTheParticlesItReports) {
  World world;
  // Straight up at 2 units/s: every particle crosses y = 1 after half a second.
  ParticleEmitter* e = AddEmitter(world, {.rate = 0,
                                          .playOnAwake = false,
                                          .lifetime = 5,
                                          .speedMin = 2,
                                          .speedMax = 2,
                                          .spread = 0,
                                          .startSize = 0.2f,
                                          .endSize = 0.2f,
                                          .reportCollisions = true});
  int calls = 0;
  float seenRadius = 0;
  // Returning true kills the particle. At 0.3 s the top edge is at 2 * 0.3 + 0.1 = 0.7, below 1,
  // so all ten live; at 0.5 s it is at 1.1, so all are gone. The radius is half the size of 0.2.
  e->collisionHook = [&](Vector2 position, float radius) {
    ++calls;
    seenRadius = radius;
    return position.y + radius >= 1.0f;
  };
  e->Emit(10);
  world.RunForGameTime(0.3f);
  EXPECT_EQ(e->ParticleCount(), 10u);
  EXPECT_GT(calls, 0);
  EXPECT_FLOAT_EQ(seenRadius, 0.1f);
  world.RunForGameTime(0.2f);
  EXPECT_EQ(e->ParticleCount(), 0u);

  // Without the option the hook is never asked.
  e->settings.reportCollisions = false;
  calls = 0;
  e->Emit(4);
  world.RunForGameTime(1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(e->ParticleCount(), 4u);
}

TEST(ParticleEmitter, LocalSpaceParticlesFollowTheEmitterWorldSpaceOnesStay) {
  World world;
  ParticleSettings still{.rate = 0, .playOnAwake = false, .lifetime = 5, .speedMin = 0, .speedMax = 0};
  ParticleEmitter* worldSpace = AddEmitter(world, still);
  // The first emitter took its settings by value, so this change reaches only the second one.
  still.space = ParticleSpace::Local;
  ParticleEmitter* localSpace = AddEmitter(world, still);
  // Both particles must be emitted before the emitters move: the move is what separates the two
  // spaces. With zero speed nothing else can shift them.
  worldSpace->Emit(1);
  localSpace->Emit(1);
  worldSpace->transform->localPosition = {2, 3};
  localSpace->transform->localPosition = {2, 3};
  world.Frame();
  EXPECT_EQ(worldSpace->WorldPosition(worldSpace->Particles()[0]), Vector2(0, 0));
  EXPECT_EQ(localSpace->WorldPosition(localSpace->Particles()[0]), Vector2(2, 3));
}

TEST(ParticleEmitter, ParticlesAreDrawnAsQuadsWithSizeAndColourOverLife) {
  World world;
  auto* render = world.AddSystem<RenderSystem>();
  render->SetDrawListRequested(true);
  ParticleEmitter* e = AddEmitter(world, {.rate = 0,
                                          .playOnAwake = false,
                                          .lifetime = 1,
                                          .startSize = 1,
                                          .endSize = 0,
                                          .startColor = Color::Red(),
                                          .endColor = Color::Blue(),
                                          .sortingOrder = 5});
  e->Emit(4);
  // Half of the one second life: size 1 to 0 gives 0.5, and red to blue gives 0.5 of each. The
  // 0.02 tolerance leaves room for a frame of drift.
  world.RunForGameTime(0.5f);
  // A reference, not a copy, so the last check sees the list as rebuilt by the final Frame.
  const DrawList& list = render->LastDrawList();
  ASSERT_EQ(list.World().Size(), 4u);
  for (const WorldQuad& q : list.World()) {
    EXPECT_EQ(q.shape, QuadShape::Disc);
    EXPECT_EQ(q.sortingOrder, 5);
    EXPECT_NEAR(q.size.x, 0.5f, 0.02f);
    EXPECT_NEAR(q.color.r, 0.5f, 0.02f);
    EXPECT_NEAR(q.color.b, 0.5f, 0.02f);
  }
  e->gameObject->SetActive(false);
  world.Frame();
  EXPECT_TRUE(list.World().Empty());
}
