#pragma once
#include <cstdint>

#include "platform/physics/PhysicsSystem.h"

namespace Engine {
class GameObject;
class UIButton;
class World;
}  // namespace Engine

class BulletManager;
class Pet;
class PlayerController;

// The player's side of the in-level screen: the ship with its weapons, the pools of its
// shots, the rocket and the pet.
namespace PlayerScene {

inline constexpr int kPlayerLayer = 8;  // the ship and its shield
inline constexpr int kShotLayer = 9;    // the ship's shots, the pet and its shots
inline constexpr int kPressLayer = 12;  // the ship's press area: presses only, no contacts
// What the laser and the orb can hit: everything but the player's own side.
inline constexpr uint32_t kWeaponMask =
    ~(Engine::LayerBit(kPlayerLayer) | Engine::LayerBit(kShotLayer) | Engine::LayerBit(kPressLayer));

inline constexpr const char* kBullet = "PlayerBullet";
inline constexpr const char* kBullet4 = "PlayerBullet4";
inline constexpr const char* kRocket = "PlayerRocket";
// The ROCKET button's place on the HUD, in world units (canvas (180, -360)).
inline constexpr Engine::Vector3 kRocketAnchor{2.4f, -4.8f, 0.0f};
inline constexpr const char* kRocketBlast = "RocketBlast";
inline constexpr const char* kPetBullet = "PetBullet";

// Where the parts go and the HUD buttons the ship drives; playField is required, the rest
// may be missing (the ship then makes its own pools under playField, and has no buttons).
struct Links {
  Engine::GameObject* playField = nullptr;
  Engine::GameObject* playerBullets = nullptr;  // pool of the ordinary shots
  Engine::GameObject* effects = nullptr;        // where rockets fly
  Engine::UIButton* btnRocket = nullptr;
  Engine::UIButton* btnPause = nullptr;
};

struct Built {
  PlayerController* ship = nullptr;
  BulletManager* bulletManager = nullptr;
  Pet* pet = nullptr;  // built switched off: switch it on to fly a pet beside the ship
};

void RegisterTemplates(Engine::World& world);
// Registers the templates too. The rocket button fires a rocket when clicked.
Built Build(Engine::World& world, const Links& links);

}  // namespace PlayerScene
