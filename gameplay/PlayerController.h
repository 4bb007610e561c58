#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/LevelRun.h"
#include "gameplay/PlayerShip.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "shell/TypeBullet.h"
#include "shell/WorldRegistry.h"

namespace Engine {
class Collider;
class GameObject;
class ParticleEmitter;
class SpriteRenderer;
class Transform;
class UIButton;
}  // namespace Engine

class Bullet5;
class Rocket;

// The player's ship. It follows the finger with a relative drag inside its rectangle, fires
// its weapon on a repeating timer, is shielded for a while after every (re)spawn, and turns
// a hit into one lost life and a one-second death. While the finger is off the ship the game
// runs in slow motion and the rocket and pause buttons are offered.
class PlayerController : public Engine::Component, public PlayerShip {
 public:
  static constexpr float kSlowMotion = 0.4f;
  static constexpr float kButtonRadius = 0.5f;  // a press this near a button is not a grab
  static constexpr float kSpawnY = -8.0f;
  static constexpr float kEntryY = -4.0f;
  static constexpr float kEntryTime = 2.0f;
  static constexpr float kDeathTime = 1.0f;
  static constexpr float kShieldTime = 1.0f;          // before the loading screen is waited for
  static constexpr float kShieldAfterLoading = 4.0f;  // after it has closed
  static constexpr float kMaxBulletTime = 5.0f;       // times the MAX POWER upgrade's value
  static constexpr float kRamDamage = 50.0f;
  // The press area's radius over the ship's half-size (ShipPressArea).
  static constexpr float kPressReach = 1.5f;
  static constexpr float kPressRingAlpha = 0.35f;

  // The ship's whole body stays in the field the player sees, between the HUD's strips (the
  // scene assembly sets them from the HUD); dMinY rises with the ad banner (LowestY).
  float dMinX = -3.5f;
  float dMinY = -5.0f;
  float dMaxX = 3.5f;
  float dMaxY = 5.5f;
  std::vector<Engine::Transform*> arrGun1;  // element 0: where every ordinary shot starts
  // This world's one PlayerController, or nullptr.
  static PlayerController* Instance(Engine::World& world) {
    return Qelto::WorldRegistry::Find<PlayerController>(world);
  }
  Bullet5* bullet5 = nullptr;
  Engine::SpriteRenderer* spriteRender = nullptr;
  Engine::UIButton* btnRocket = nullptr;
  Engine::UIButton* btnPause = nullptr;
  Engine::GameObject* goSafe = nullptr;
  Engine::Collider* collider = nullptr;
  float dxDie = 0.0f;
  float dyInit = kSpawnY;
  Engine::Vector3 deltaPos;
  std::string goRocket;  // template of the rocket
  Engine::Transform* trContent = nullptr;
  Engine::Transform* trRocket = nullptr;  // where the rocket button is shown
  std::vector<Engine::ParticleEmitter*> eff;
  Engine::ParticleEmitter* effDie = nullptr;
  Engine::ParticleEmitter* effBullet = nullptr;
  bool isMaxBullet = false;
  Engine::GameObject* laser = nullptr;
  // The faint ring that shows the press area while play is in slow motion.
  Engine::SpriteRenderer* pressRing = nullptr;

  // Repeat interval of the automatic fire of a weapon, game seconds.
  static float FireInterval(TypeBullet weapon);

  // (Re)spawn: PLAY, the ship glides in from below, the current weapon starts.
  void OnInit() override;
  // One hit: a life lost and the death sequence, unless dead, shielded or not playing.
  void OnHit();
  // One volley of the current weapon, while alive and playing.
  void FireBullet();
  // Restarts the current weapon: the laser, the orb, or the fire timer at its interval.
  void SetBullet2();
  // After a weapon pickup: SetBullet2, but in maximum-weapon mode only for a new weapon kind,
  // and the mode's 5 s start over.
  void SetBullet() override;
  void CancelMaxBullet();
  // Shows or hides the rocket and pause buttons (only in PLAY).
  void SetButtonRocket(bool isShow);
  // The rocket button: one rocket, if any are left.
  void ClickRocket();
  Rocket* InstanceRocket();
  // Fills the rocket pool towards kRocketPool rockets and kBlastPool small blasts (at a
  // level's start), making at most `most` copies; returns how many it made.
  int FillRocketPools(int most);
  static constexpr int kRocketPool = 4;  // a rocket lives 4 s: room for a few fired in that time
  static constexpr int kBlastPool = 96;  // a blast on every bird, bomb and missile on a full field
  // Made ahead beyond the pool for a field fuller still, and kept out of the play's state until
  // one is needed: the pool grows from them without building anything in play.
  static constexpr int kBlastsAhead = 48;

  // The lowest y the ship is dragged to: dMinY, above the ad banner while one shows.
  float LowestY() const;
  // Whether a finger holds the ship (pressed on it, not yet released).
  bool Held() const { return held_; }
  // A press on the ship or its press area, and its release wherever the finger is then.
  void FingerPressed(Engine::Vector2 world);
  void FingerUp();
  // Half the ship's drawn size, world units.
  Engine::Vector2 HalfSize() const;
  void SettlePace() override;

  // Where ordinary shots start: the first gun muzzle, or the ship without one.
  Engine::Vector3 MuzzlePosition() const;

  void SetMaxBullet() override { isMaxBullet = true; }
  bool IsDie() const override { return Run().isDie; }
  void SetDie(bool dead) override { Run().isDie = dead; }
  Engine::GameObject& Body() override { return *gameObject; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCollisionEnter(Engine::Collider& other) override;
  void OnPointerDown(const Engine::PointerEvent& event) override;
  void OnPointerUp(const Engine::PointerEvent& event) override;

 private:
  LevelRun& Run() const { return LevelRun::Of(GetWorld()); }
  Engine::Routine SetSafe();
  Engine::Routine PlayerDie();
  void FingerReleased();
  bool NearButtons(Engine::Vector2 world) const;
  Engine::Vector2 PauseButtonWorld() const;
  void PlaceRocketButton();
  // The rocket button keeps its side of the field unless the ship (with its press area) is
  // under it there: then it takes the other side (the anchor mirrored), where the ship,
  // narrower than the gap between the two, cannot be under it too.
  void ChooseRocketSide();
  bool RocketButtonCovers(Engine::Vector2 ship, float anchorX) const;
  void ShowPressRing();
  bool LoadingShown() const;

  bool held_ = false;
  float rocketX_ = 0.0f;  // the anchor's x as the scene placed it; the other side is -x
  bool rocketXKnown_ = false;
  bool dying_ = false;                      // the death routine runs
  uint64_t life_ = 0;                       // counts OnInit: a death ends when the ship is put back meanwhile
  TypeBullet armed_ = TypeBullet::Bullet1;  // the weapon SetBullet2 last started
};
