#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>

#include "platform/core/World.h"
#include "platform/tween/Tween.h"

// Counts every allocation made while `counting` is set: the tween pass must make none.
namespace {
bool counting = false;
int allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC pairs an inlined free() with the built-in new it expected and warns; these two match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace Engine;

TEST(TweenAllocation, SteadyStateFramesAndReusedSlotsAllocateNothing) {
  World world;
  auto& tweens = *world.AddSystem<TweenSystem>();
  GameObject& object = *world.CreateObject("object");
  GameObject& child = *world.CreateObject("child", &object);
  std::array<double, 8> big{};  // captures too large for std::function's inline buffer
  float sink = 0;
  auto onUpdate = [big, &sink] { sink += static_cast<float>(big[0]); };
  TweenDef forever{.duration = 0.3f, .loops = -1, .loopType = LoopType::Yoyo, .onUpdate = onUpdate};
  tweens.Move(child, {1, 2}, forever);
  tweens.LocalMoveX(object, 3, forever);
  tweens.Scale(child, 2.0f, forever);
  tweens.Rotate(object, 90, {.duration = 0.3f, .loops = -1, .loopType = LoopType::Incremental});
  tweens.Path(child, {{1, 1}, {2, 0}, {0, 0}}, {.duration = 1.0f, .loops = -1, .speedBased = true});
  tweens.Value(&sink, 0, 1, [big, &sink](float v) { sink = v + static_cast<float>(big[1]); },
               {.loops = -1, .unscaled = true});
  float counter = 0;
  auto startCounter = [&] {
    tweens.Value(&counter, 0, 1, [c = &counter](float v) { *c = v; }, {.duration = 0.05f});
  };
  startCounter();
  for (int i = 0; i < 10; ++i) tweens.OnTweens(World::kHeadlessFrameTime, World::kHeadlessFrameTime);

  int restarts = 0;
  counting = true;
  for (int i = 0; i < 120; ++i) {
    if (!tweens.IsTweening(&counter)) {
      startCounter();  // takes the slot the last one left
      ++restarts;
    }
    tweens.OnTweens(World::kHeadlessFrameTime, World::kHeadlessFrameTime);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(restarts, 20);
  EXPECT_GE(tweens.Count(), 6u);
}
