#pragma once

namespace Engine {
class World;
}

// The settings of how play feels, kept in the settings store and read where they act.
namespace PlaySettings {

// The screen shakes when a rocket goes off (stored "shake": 0 or absent on, 1 off).
bool ScreenShake(Engine::World& world);
// Relaxed play: a hit costs one heart and the ship comes back until the hearts are gone
// (stored "relaxed": 1 on, 0 or absent off).
bool Relaxed(Engine::World& world);
// Hearts at the start of a level: the configuration's one life, or relaxed play's own hearts.
constexpr int kRelaxedHearts = 3;
int StartingHearts(Engine::World& world, int configured);
void SetScreenShake(Engine::World& world, bool on);
void SetRelaxed(Engine::World& world, bool on);

}  // namespace PlaySettings
