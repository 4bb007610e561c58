#pragma once

namespace Engine {
class World;
}

// The weapon-power upgrade multiplier: the configuration's valuePower at the stored "power"
// level, read afresh at every use so that a purchase applies at once.
namespace WeaponPower {

// A stored level beyond the table uses its last entry, one below 0 its first; without a
// game manager or a table the multiplier is 1.
float Multiplier(Engine::World& world);

}  // namespace WeaponPower
