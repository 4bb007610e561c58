#pragma once

namespace Engine {
class World;
}

// The shop's two upgrades as play reads them, afresh at every use so that a purchase applies
// at once: the configuration's value table at the stored level of the line.
namespace WeaponPower {

// A stored level beyond the table uses its last entry, one below 0 its first; without a
// game manager or a table the multiplier is 1.
// The damage of every weapon: valuePower at "power".
float Multiplier(Engine::World& world);
// How long the maximum-weapon mode lasts, against its base time: valueMax at "maxpower".
float MaxModeMultiplier(Engine::World& world);

}  // namespace WeaponPower
