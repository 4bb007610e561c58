/*
 * Assembles the player's ship with its weapons, shield, press area and pet, and registers
 * templates for the things that are fired. Parts that exist once are built directly as objects
 * under the ship or the play field; shots, rockets and small blasts are factories stored in the
 * world under a name, and the components hold just that name. Build registers the templates, sets
 * which layers may touch, makes the shot pools, then the ship, then the pet that hangs on it, and
 * finally ties the rocket button to the ship. The layers given to the objects and the collision
 * rules in Build depend on each other and must change together.
 */
#include "scene/PlayerScene.h"

#include "ads/BannerClearance.h"
#include "gameplay/Bullet.h"
#include "gameplay/Bullet4.h"
#include "gameplay/Bullet5.h"
#include "gameplay/BulletLaser.h"
#include "gameplay/BulletManager.h"
#include "gameplay/BulletPet.h"
#include "gameplay/Pet.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PooledEffect.h"
#include "gameplay/Rocket.h"
#include "gameplay/ShipPressArea.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UIButton.h"
#include "scene/EnemyScene.h"
#include "scene/LevelScreen.h"
#include "shell/Extensions.h"

namespace PlayerScene {
namespace {

constexpr Engine::Color kCyan{0x5FE0FF};
constexpr Engine::Color kWhite = Engine::Color::White();
// Sorting orders are offsets from these two: shots and beam 5, the beam's flash 6, the press ring
// 8, the ship's flame 9, ship and pet 10, shield and rocket 11, one-time bursts 12.
constexpr int kShotOrder = 5;
constexpr int kShipOrder = 10;
// Game seconds the rocket's blast and sparks show: half a second of slow motion.
constexpr float kRocketSparkLife = 0.2f;
constexpr float kShipSize = 1.1f;
// World units per canvas unit, to place world objects against the HUD. The pair given for
// kRocketAnchor, 180 on the canvas and 2.4 in the world, amounts to 75 canvas units per world
// unit.
constexpr float kWorldPerCanvas = 2.0f * Engine::Camera::kHalfHeight / Engine::Camera::kCanvasHeight;

// The whole ship stays in the field the player sees: inside its sides and between the HUD's
// strips, so nothing that can hit it is drawn under the HUD.
void BoundShip(PlayerController& ship) {
  // The limits apply to the ship's centre, so each is pulled in by half its size, 0.55. The lower
  // HUD edge is -440 + 37 = -403; at 75 canvas units per world unit that is about -5.37, and the
  // centre stops at about -4.82. The limits are worked out once, when the ship is built.
  constexpr float half = kShipSize / 2;
  ship.dMinX = -Engine::Camera::HalfWidth() + half;
  ship.dMaxX = Engine::Camera::HalfWidth() - half;
  ship.dMinY = LevelScreen::kHudBottomEdge * kWorldPerCanvas + half;
  ship.dMaxY = LevelScreen::kHudTopEdge * kWorldPerCanvas - half;
}

// The position is relative to the parent. The layer is set on each object separately, so a nested
// child must be given its own; nothing here takes it from the parent.
Engine::GameObject* Child(Engine::World& world, Engine::GameObject* parent, const char* name,
                          Engine::Vector3 at, int layer) {
  Engine::GameObject* o = world.CreateObject(name, parent);
  o->transform.localPosition = at;
  o->layer = layer;
  return o;
}

Engine::SpriteRenderer* Sprite(Engine::GameObject* o, const char* art, Engine::Vector2 size, int order) {
  auto* s = o->AddComponent<Engine::SpriteRenderer>(art, size);
  s->sortingOrder = order;
  return s;
}

// With a rate of zero, all particles come from the one burst at time 0. They fly at 40 to 100
// percent of the given speed, shrink to 30 percent of their size and fade out: size 1.2 ends at
// 0.36. Callers adjust the settings through the returned emitter.
Engine::ParticleEmitter* Burst(Engine::GameObject* o, const char* art, int count, float size, float speed,
                               Engine::Color color) {
  return o->AddComponent<Engine::ParticleEmitter>(Engine::ParticleSettings{
      .sprite = art,
      .rate = 0.0f,
      .bursts = {{.time = 0.0f, .count = count}},
      .duration = 1.0f,
      .loop = false,
      .lifetime = 0.6f,
      .speedMin = speed * 0.4f,
      .speedMax = speed,
      .startSize = size,
      .endSize = size * 0.3f,
      .startColor = color,
      .endColor = color.WithAlpha(0.0f),
      .sortingOrder = kShipOrder + 2,
  });
}

Engine::GameObject* ShotTemplate(Engine::World& world, Engine::GameObject* parent, const char* name,
                                 const char* art, Engine::Vector2 size) {
  Engine::GameObject* o = Child(world, parent, name, {}, kShotLayer);
  o->tag = "PlayerShot";
  Sprite(o, art, size, kShotOrder);
  // The collider is a little smaller than the art, so a shot has to overlap visibly before it
  // counts: art of 0.2 by 0.5 gets a box of 0.16 by 0.45.
  o->AddComponent<Engine::Collider>(
      Engine::ColliderDef{.size = {size.x * 0.8f, size.y * 0.9f}, .isTrigger = true});
  o->SetActive(false);  // a copy that no volley launches stays out of sight
  return o;
}

// Has the signature RegisterTemplate expects, so it is registered directly as a factory. Unlike
// the shots it gets no collider or tag here.
Engine::GameObject* BuildRocket(Engine::World& world, Engine::GameObject* parent) {
  Engine::GameObject* o = Child(world, parent, kRocket, {}, kShotLayer);
  Sprite(o, "rocket", {0.5f, 1.0f}, kShipOrder + 1);
  auto* rocket = o->AddComponent<Rocket>();
  // Sits just inside the tail of the rocket, which is 1.0 long, and blows downwards: 270 degrees
  // is opposite to the 90 the orbs fly at.
  Engine::GameObject* trail = Child(world, o, "Trail", {0.0f, -0.45f, 0.0f}, kShotLayer);
  rocket->goEff1 = trail->AddComponent<Engine::ParticleEmitter>(Engine::ParticleSettings{
      .sprite = "ship_flame",
      .rate = 40.0f,
      .lifetime = 0.3f,
      .speedMin = 1.0f,
      .speedMax = 2.0f,
      .direction = 270.0f,
      .spread = 30.0f,
      .startSize = 0.35f,
      .endSize = 0.05f,
      .sortingOrder = kShipOrder,
  });
  Engine::GameObject* blast = Child(world, o, "Explosion", {}, kShotLayer);
  // The blast and its sparks go in a moment: a rocket is fired in slow motion, where these
  // game seconds last two and a half times longer, and what lingers hides the shots to come.
  rocket->goEff = Burst(blast, "rocket_blast", 24, 1.6f, 6.0f, kWhite);
  // Replaces the 0.6 seconds that Burst sets.
  rocket->goEff->settings.lifetime = kRocketSparkLife;
  blast->SetActive(false);
  // A template name, not an object: the small blasts are separate objects made from that template,
  // while the main blast above is a child of the rocket.
  rocket->goEff3 = kRocketBlast;
  return o;
}

// Left switched on, unlike the shot templates, so its burst needs no extra step to show.
// PooledEffect gets the time the effect lasts, which is set apart from the life of the sparks.
Engine::GameObject* BuildSmallBlast(Engine::World& world, Engine::GameObject* parent) {
  Engine::GameObject* o = Child(world, parent, kRocketBlast, {}, kShotLayer);
  Burst(o, "rocket_spark", 8, 0.5f, 3.0f, kWhite)->settings.lifetime = kRocketSparkLife;
  o->AddComponent<PooledEffect>()->seconds = Rocket::kSmallBlastTime;
  return o;
}

// Nests the beam as Width, then Body, then the sprite, so that thickness and length can be scaled
// on separate transforms. The flash hangs beside Width, not under it, and so is not stretched with
// the beam.
void BuildLaser(Engine::World& world, PlayerController& ship) {
  Engine::GameObject* o = Child(world, ship.gameObject, "Laser", {0.0f, 0.45f, 0.0f}, kPlayerLayer);
  auto* laser = o->AddComponent<BulletLaser>();
  // The beam passes the pickups: it stops at enemies, meteors, the barrier and bosses.
  laser->layerMask = kWeaponMask & ~Engine::LayerBit(EnemyScene::kItemLayer);
  Engine::GameObject* width = Child(world, o, "Width", {}, kPlayerLayer);
  Engine::GameObject* body = Child(world, width, "Body", {}, kPlayerLayer);
  // The beam art runs along its x axis (its texture scrolls that way), turned to point up,
  // from the gun to the length of the body's y scale.
  Engine::GameObject* beam = Child(world, body, "Beam", {0.0f, BulletLaser::kRange / 2, 0.0f}, kPlayerLayer);
  beam->transform.localRotation = 90.0f;
  // The sprite is kRange long and its centre lies half of that up, so its near end stays at the
  // gun however the body is scaled: a y scale of 0.5 makes it reach from 0 to half the range.
  laser->render = Sprite(beam, "laser_beam", {BulletLaser::kRange, 0.5f}, kShotOrder);
  laser->render->uvRepeat = {6.0f, 1.0f};
  laser->trnBullet = &width->transform;
  laser->trnRender = &body->transform;
  Engine::GameObject* flash = Child(world, o, "Flash", {}, kPlayerLayer);
  Sprite(flash, "laser_flash", {1.0f, 1.0f}, kShotOrder + 1);
  flash->SetActive(false);
  laser->goEff = flash;
  o->SetActive(false);
  ship.laser = o;
}

// The orbs are particles of a single emitter, not pooled objects, so hits come from
// reportCollisions. At 12 a second and 1.6 seconds of life about 19 are in flight, well under the
// limit of 60, and each travels 11.2 to 12.8 units.
void BuildOrb(Engine::World& world, PlayerController& ship) {
  Engine::GameObject* o = Child(world, ship.gameObject, "Orb", {0.0f, 0.45f, 0.0f}, kPlayerLayer);
  auto* emitter = o->AddComponent<Engine::ParticleEmitter>(Engine::ParticleSettings{
      .sprite = "orb",
      .rate = 12.0f,
      .lifetime = 1.6f,
      .speedMin = 7.0f,
      .speedMax = 8.0f,
      .direction = 90.0f,
      .spread = 8.0f,
      .startSize = 0.4f,
      .endSize = 0.3f,
      .endColor = kCyan.WithAlpha(0.6f),
      .maxParticles = 60,
      .sortingOrder = kShotOrder,
      .reportCollisions = true,
  });
  auto* orb = o->AddComponent<Bullet5>();
  orb->effBullet = emitter;
  // Like the beam, the orbs pass the pickups.
  orb->collisionMask = kWeaponMask & ~Engine::LayerBit(EnemyScene::kItemLayer);
  o->SetActive(false);
  ship.bullet5 = orb;
}

// Between the ship and its shield (z), so a press on the collider still reaches the ship.
void BuildPressArea(Engine::World& world, PlayerController& ship) {
  // The reach is a multiple of the ship's half size, so the area grows with the ship. Its layer
  // has all contacts switched off in Build, which leaves the collider to presses alone.
  constexpr float radius = PlayerController::kPressReach * kShipSize / 2;
  Engine::GameObject* area = Child(world, ship.gameObject, "PressArea", {0.0f, 0.0f, 0.05f}, kPressLayer);
  area->AddComponent<Engine::Collider>(
      Engine::ColliderDef{.shape = Engine::ColliderShape::Circle, .radius = radius, .isTrigger = true});
  area->AddComponent<ShipPressArea>()->ship = &ship;
  // The ring art's bright band lies at about nine tenths of its radius.
  Engine::GameObject* ring = Child(world, ship.gameObject, "PressRing", {}, kPlayerLayer);
  // Enlarged so that the bright band, not the edge of the art, marks the press radius: for a
  // radius of 0.9 the ring is 2.0 wide, and nine tenths of its own radius of 1.0 is 0.9 again.
  constexpr float ringSize = 2.0f * radius / 0.9f;
  ship.pressRing = Sprite(ring, "shock_ring", {ringSize, ringSize}, kShipOrder - 2);
  ship.pressRing->color = kCyan.WithAlpha(PlayerController::kPressRingAlpha);
  ring->SetActive(false);
}

// Expects links.playField to be set, as the ship and the rocket's anchor are created under it. The
// buttons are copied as they come and may be null.
PlayerController* BuildShip(Engine::World& world, const Links& links) {
  Engine::GameObject* o =
      Child(world, links.playField, "Player", {0.0f, PlayerController::kSpawnY, 0.0f}, kPlayerLayer);
  o->tag = "Player";
  Sprite(o, "ship", {kShipSize, kShipSize}, kShipOrder);
  // The outline stays within 0.5 of the centre, inside the art's 0.55, and is a solid collider,
  // where the shots, shield and press area are triggers.
  o->AddComponent<Engine::Collider>(Engine::ColliderDef{
      .shape = Engine::ColliderShape::Polygon,
      .points = {{0.0f, 0.5f}, {0.5f, -0.25f}, {0.35f, -0.5f}, {-0.35f, -0.5f}, {-0.5f, -0.25f}},
  });
  auto* ship = o->AddComponent<PlayerController>();
  BoundShip(*ship);
  ship->btnRocket = links.btnRocket;
  ship->btnPause = links.btnPause;
  ship->goRocket = kRocket;
  // Rockets fly under the effects object if there is one, otherwise under the play field.
  ship->trContent = &(links.effects ? links.effects : links.playField)->transform;

  ship->arrGun1.push_back(&Child(world, o, "Gun", {0.0f, 0.5f, 0.0f}, kPlayerLayer)->transform);
  // A child of the play field, not of the ship, so it keeps its place by the HUD while the ship
  // moves.
  Engine::GameObject* anchor = Child(world, links.playField, "RocketAnchor", kRocketAnchor, kPlayerLayer);
  ship->trRocket = &anchor->transform;
  // The button rises with the HUD above the ad banner: so does its anchor.
  anchor->AddComponent<BannerClearance>()->unitsPerCanvas = kWorldPerCanvas;

  // Local space keeps the flame's particles attached to the ship; in world space they would be
  // left behind when it moves sideways.
  Engine::GameObject* flame = Child(world, o, "Flame", {0.0f, -0.5f, 0.0f}, kPlayerLayer);
  ship->eff.push_back(flame->AddComponent<Engine::ParticleEmitter>(Engine::ParticleSettings{
      .sprite = "ship_flame",
      .rate = 30.0f,
      .lifetime = 0.25f,
      .speedMin = 1.5f,
      .speedMax = 2.5f,
      .direction = 270.0f,
      .spread = 20.0f,
      .startSize = 0.4f,
      .endSize = 0.1f,
      .space = Engine::ParticleSpace::Local,
      .sortingOrder = kShipOrder - 1,
  }));
  Engine::GameObject* die = Child(world, o, "Explosion", {}, kPlayerLayer);
  ship->effDie = Burst(die, "ship_explosion", 20, 1.2f, 4.0f, kWhite);
  die->SetActive(false);
  Engine::GameObject* bonus = Child(world, o, "WeaponPickup", {}, kPlayerLayer);
  ship->effBullet = Burst(bonus, "weapon_pickup", 12, 0.6f, 2.5f, kWhite);
  // This object stays switched on, so the emitter must be kept from playing by itself. The
  // explosion above is held back by switching its object off instead.
  ship->effBullet->settings.playOnAwake = false;

  BuildPressArea(world, *ship);

  // Behind the ship (larger z), so a press on the ship reaches the ship and not its shield.
  Engine::GameObject* shield = Child(world, o, "Shield", {0.0f, 0.0f, 0.1f}, kPlayerLayer);
  // A tag of its own lets a contact tell the shield from the ship, which is tagged "Player".
  shield->tag = "Safe";
  Sprite(shield, "shield", {1.9f, 1.9f}, kShipOrder + 1);
  shield->AddComponent<Engine::Collider>(
      Engine::ColliderDef{.shape = Engine::ColliderShape::Circle, .radius = 0.95f, .isTrigger = true});
  ship->goSafe = shield;

  BuildLaser(world, *ship);
  BuildOrb(world, *ship);
  return ship;
}

// The pet is a child of the ship and moves with it, but its shots get a parent under the play
// field, so those already fired do not follow the ship.
Pet* BuildPet(Engine::World& world, const Links& links, PlayerController& ship) {
  Engine::GameObject* shots = Child(world, links.playField, "PetBullets", {}, kShotLayer);
  Engine::GameObject* o = Child(world, ship.gameObject, "Pet", {0.8f, -0.3f, 0.0f}, kShotLayer);
  Sprite(o, "pet", {0.5f, 0.5f}, kShipOrder);
  auto* pet = o->AddComponent<Pet>();
  pet->trnBulletPet = &shots->transform;
  pet->bulletPet = kPetBullet;
  o->SetActive(false);
  return pet;
}

}  // namespace

// Must run before anything asks for these names. The factories use the world they are passed and
// capture nothing, so they do not depend on this call's arguments.
void RegisterTemplates(Engine::World& world) {
  world.RegisterTemplate(kBullet, [](Engine::World& w, Engine::GameObject* parent) {
    Engine::GameObject* o = ShotTemplate(w, parent, kBullet, "shot_bullet1", {0.2f, 0.5f});
    // The first entry is the art the template already shows, so the list and the starting look
    // agree.
    o->AddComponent<Bullet>()->arrSprite = {"shot_bullet1", "shot_bullet2", "shot_bullet3"};
    return o;
  });
  world.RegisterTemplate(kBullet4, [](Engine::World& w, Engine::GameObject* parent) {
    Engine::GameObject* o = ShotTemplate(w, parent, kBullet4, "shot_bullet4", {0.3f, 0.45f});
    o->AddComponent<Bullet4>();
    return o;
  });
  world.RegisterTemplate(kPetBullet, [](Engine::World& w, Engine::GameObject* parent) {
    Engine::GameObject* o = ShotTemplate(w, parent, kPetBullet, "pet_shot", {0.12f, 0.3f});
    o->AddComponent<BulletPet>();
    return o;
  });
  world.RegisterTemplate(kRocket, BuildRocket);
  world.RegisterTemplate(kRocketBlast, BuildSmallBlast);
}

Built Build(Engine::World& world, const Links& links) {
  RegisterTemplates(world);
  // Without a physics system the rules are skipped and the rest is still built.
  if (auto* physics = world.GetSystem<Engine::PhysicsSystem>()) {
    // The ship's own shots and shield never touch each other or the ship.
    physics->SetLayerCollision(kShotLayer, kShotLayer, false);
    physics->SetLayerCollision(kShotLayer, kPlayerLayer, false);
    physics->SetLayerCollision(kPlayerLayer, kPlayerLayer, false);
    // Covers all 32 layers a mask can hold, the press layer itself included.
    for (int layer = 0; layer < 32; ++layer) physics->SetLayerCollision(kPressLayer, layer, false);
  }
  Built built;
  // A pool supplied by the caller is used as it is, keeping its layer. The pool for the second
  // kind of shot is always made here.
  Engine::GameObject* pool = links.playerBullets
                                 ? links.playerBullets
                                 : Child(world, links.playField, "PlayerBullets", {}, kShotLayer);
  Engine::GameObject* pool4 = Child(world, links.playField, "PlayerBullets4", {}, kShotLayer);
  built.bulletManager = pool->AddComponent<BulletManager>();
  built.bulletManager->prbBullet = {kBullet};
  built.bulletManager->prbBullet4 = kBullet4;
  built.bulletManager->trnBullet4Manager = &pool4->transform;
  // The ship has to exist before the pet, which is created as its child.
  built.ship = BuildShip(world, links);
  built.pet = BuildPet(world, links, *built.ship);
  if (links.btnRocket) {
    // Copied so that the listener captures the ship's pointer; built is a local that is gone once
    // this function returns.
    PlayerController* ship = built.ship;
    Qelto::Extensions::BindClick(*links.btnRocket, [ship] { ship->ClickRocket(); });
  }
  return built;
}

}  // namespace PlayerScene
