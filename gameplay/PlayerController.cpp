/*
 * Drives the player's ship: a finger drags it, a repeating timer fires its weapon, and a hit
 * starts its death. OnInit puts the ship into play, at the start and again after a death;
 * PlayerDie ends either in OnInit or with the ship switched off. Switching the ship on starts
 * SetSafe, whose shield makes OnHit return early. Pace follows the finger: full speed while the
 * ship is held, slow motion with the rocket and pause buttons up when it is not. Steering, firing
 * and hits count only while the shared LevelRun state is PLAY.
 */
#include "gameplay/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsPackage.h"
#include "gameplay/Bullet5.h"
#include "gameplay/BulletManager.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/Rocket.h"
#include "gameplay/WeaponPower.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINode.h"
#include "shell/Extensions.h"
#include "shell/LoadingManager.h"
#include "shell/MessageNames.h"
#include "shell/PlaySettings.h"
#include "shell/SoundManager.h"

namespace {

constexpr const char* kFireBullet = "FireBullet";
constexpr const char* kCancelMaxBullet = "CancelMaxBullet";

// World units per canvas unit: the view's full height in the one over its height in the other.
constexpr float kWorldPerCanvas = 2.0f * Engine::Camera::kHalfHeight / Engine::Camera::kCanvasHeight;

bool Playing(Engine::World& world) { return LevelRun::Of(world).state == StateGame::PLAY; }

TypeBullet CurrentWeapon(Engine::World& world) {
  GamePlayManager* level = GamePlayManager::Instance(world);
  return level ? level->typeBullet : TypeBullet::Bullet1;
}

int Rockets(Engine::World& world) {
  GamePlayManager* level = GamePlayManager::Instance(world);
  return level ? level->rocket : 0;
}

void SetObjectActive(Engine::Component* component, bool active) {
  if (component) component->gameObject->SetActive(active);
}

Engine::Vector2 NodeCentre(const Engine::UINode& node) {
  Engine::Rect r = node.CanvasRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

float PlayerController::FireInterval(TypeBullet weapon) {
  switch (weapon) {
    case TypeBullet::Bullet1:
      return 0.1f;
    case TypeBullet::Bullet2:
      return 0.12f;
    case TypeBullet::Bullet3:
      return 0.08f;
    case TypeBullet::Bullet4:
      return 0.2f;
    // SetBullet2 does not ask for the laser or the orb, which run without the timer.
    default:
      return 0.4f;
  }
}

void PlayerController::Awake() {
  Qelto::WorldRegistry::Of(GetWorld()).Register(this);
  collider = gameObject->GetComponent<Engine::Collider>();
  spriteRender = gameObject->GetComponent<Engine::SpriteRenderer>();
  if (collider) collider->SetEnabled(true);
  if (spriteRender) spriteRender->SetEnabled(true);
  isMaxBullet = false;
  // Hits arrive by message as well as through OnCollisionEnter.
  Handle(Qelto::Message::ShipHit, &PlayerController::OnHit);
}

void PlayerController::OnDestroy() { Qelto::WorldRegistry::Leave(this); }

// Switching the ship on brings the shield, so OnInit starts one itself only for a ship that never
// went off.
void PlayerController::OnEnable() { StartRoutine(SetSafe()); }

// A ship switched off (parked after its death) gets no release of the press it had, and its
// death routine ends with it.
void PlayerController::OnDisable() {
  held_ = false;
  dying_ = false;
}

void PlayerController::Start() {
  OnInit();
  // While this is set, FireBullet and OnHit return at once and SetButtonRocket keeps the rocket
  // button hidden.
  Run().isDie = true;  // until the loading screen hands the level over
  SetButtonRocket(false);
  // SetButtonRocket(false) can hide the pause button too, so it is switched on again by itself.
  SetObjectActive(btnPause, true);
  FingerReleased();
}

void PlayerController::Update() {
  ShowPressRing();
  if (!Playing(GetWorld())) return;
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!input || input->TouchCount() == 0) return;
  const Engine::Touch& touch = input->GetTouch(0);
  Engine::Vector2 w = input->GetCamera().ScreenToWorld(touch.screen);
  Engine::Vector3 ship = transform->Position();
  if (touch.phase == Engine::TouchPhase::Began) {
    // The gap between finger and ship is fixed when the touch begins, so the ship does not jump
    // under the finger. A ship at x = 1 with the finger at 3 gives -2; moving the finger to 4 puts
    // the ship at 2.
    deltaPos = {ship.x - w.x, ship.y - w.y, 0.0f};
  } else if (touch.phase == Engine::TouchPhase::Moved) {
    float x = std::clamp(deltaPos.x + w.x, dMinX, dMaxX);
    float y = std::clamp(deltaPos.y + w.y, LowestY(), dMaxY);
    transform->SetPosition({x, y, 0.0f});
    // A drag from off the ship moves it in slow motion, with the rocket button up.
    if (btnRocket && btnRocket->gameObject->ActiveSelf()) ChooseRocketSide();
  }
}

void PlayerController::OnPointerDown(const Engine::PointerEvent& event) { FingerPressed(event.world); }

void PlayerController::OnPointerUp(const Engine::PointerEvent&) { FingerUp(); }

void PlayerController::FingerUp() {
  // Cleared in every state, so a release outside PLAY is not lost: SettlePace reads it later.
  held_ = false;
  FingerReleased();
}

void PlayerController::ShowPressRing() {
  if (!pressRing) return;
  Engine::World& world = GetWorld();
  // Strictly between the two, as 0 is a pause and 1 is full speed.
  const bool slow = world.TimeScale() > 0.0f && world.TimeScale() < 1.0f;
  pressRing->gameObject->SetActive(slow && Playing(world) && !Run().isDie && !held_);
}

Engine::Vector2 PlayerController::HalfSize() const {
  return spriteRender ? spriteRender->size * 0.5f : Engine::Vector2{0.5f, 0.5f};
}

void PlayerController::FingerPressed(Engine::Vector2 world) {
  // A press close to a button belongs to the button and must not take hold of the ship.
  if (!Playing(GetWorld()) || NearButtons(world)) return;
  held_ = true;
  // Ends the entry glide from OnInit, which would go on pulling the ship in y against the finger.
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Kill(*gameObject);
  GetWorld().SetTimeScale(1.0f);
  SetButtonRocket(false);
}

// Brings the time scale and the buttons back in line with held_ after a change that had no press
// or release of its own, such as the ship being put back by OnInit.
void PlayerController::SettlePace() {
  if (!Playing(GetWorld()) || Run().isDie) return;
  if (!held_) {
    FingerReleased();
    return;
  }
  GetWorld().SetTimeScale(1.0f);
  SetButtonRocket(false);
}

void PlayerController::FingerReleased() {
  if (!Playing(GetWorld())) return;
  GetWorld().SetTimeScale(kSlowMotion);
  SetButtonRocket(true);
}

bool PlayerController::NearButtons(Engine::Vector2 world) const {
  // Measured to the rocket button's anchor in the world, which PlaceRocketButton keeps the button
  // on.
  if (trRocket && Engine::Vector2::Distance(world, trRocket->Position()) <= kButtonRadius) return true;
  return btnPause && Engine::Vector2::Distance(world, PauseButtonWorld()) <= kButtonRadius;
}

// Needs btnPause to be set, which NearButtons checks first. The button's centre is in canvas
// units, so the camera converts it before it is compared with a press.
Engine::Vector2 PlayerController::PauseButtonWorld() const {
  auto* node = btnPause->gameObject->GetComponent<Engine::UINode>();
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!node || !input) return btnPause->transform->Position();
  return input->GetCamera().CanvasToWorld(NodeCentre(*node));
}

void PlayerController::OnCollisionEnter(Engine::Collider& other) {
  if (other.gameObject->tag != "Enemy") return;
  // The enemy's collider sits on a child, so the damage goes to the parent. It is dealt even when
  // OnHit then ignores the ship's side of the collision.
  if (Engine::GameObject* enemy = other.gameObject->Parent())
    enemy->SendMessage(Qelto::Message::OnHit, kRamDamage);
  OnHit();
}

Engine::Vector3 PlayerController::MuzzlePosition() const {
  if (!arrGun1.empty() && arrGun1.front()) return arrGun1.front()->Position();
  return transform->Position();
}

void PlayerController::OnInit() {
  // A ship put back in mid-death (a restart from the pause panel, relaxed play) never goes
  // off, so switching it on starts no shield: it gets one here, and the death stops there.
  const bool wasDying = dying_;
  dying_ = false;
  // Tells a PlayerDie still in its wait that the ship has been put back, so it does not end the
  // game afterwards.
  ++life_;
  if (GamePlayManager* manager = GamePlayManager::Instance(GetWorld())) manager->ChangeState(StateGame::PLAY);
  if (collider) collider->SetEnabled(true);
  if (spriteRender) spriteRender->SetEnabled(true);
  for (Engine::ParticleEmitter* e : eff)
    if (e) e->Play();
  SetObjectActive(effDie, false);
  gameObject->SetActive(true);
  if (wasDying) StartRoutine(SetSafe());
  transform->SetPosition({0.0f, kSpawnY, 0.0f});
  // The ship glides in from kSpawnY. Its goal is raised to LowestY where needed, so it does not
  // stop behind an ad banner.
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>())
    tweens->MoveY(*gameObject, std::max(kEntryY, LowestY()), {.duration = kEntryTime});
  SetBullet2();
  // Back in play after a restart or a continue: the finger is off the ship.
  SettlePace();
}

float PlayerController::LowestY() const {
  const AdsPackage* ads = AdsPackage::Of(GetWorld());
  // A banner on show lifts the lower limit by its own height, converted from canvas to world
  // units.
  return dMinY + (ads && ads->BannerShowing() ? AdsPackage::kSmartBannerHeight * kWorldPerCanvas : 0.0f);
}

void PlayerController::OnHit() {
  // A death under way, an active shield or a state other than PLAY makes the hit count for
  // nothing. As isDie is set below, a second hit during the same death costs no further heart.
  if (Run().isDie || (goSafe && goSafe->ActiveSelf()) || !Playing(GetWorld())) return;
  if (GamePlayManager* manager = GamePlayManager::Instance(GetWorld())) manager->SetHealth(-1);
  // The death plays at full speed even when the hit came in slow motion.
  GetWorld().SetTimeScale(1.0f);
  // Kept for parking the ship later, as a drag can still move it while the death plays.
  dxDie = transform->Position().x;
  if (PlayFeedback* feedback = PlayFeedback::Instance(GetWorld())) feedback->ShipHit(transform->Position());
  SetObjectActive(btnRocket, false);
  Run().isDie = true;
  StartRoutine(PlayerDie());
}

Engine::Routine PlayerController::PlayerDie() {
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlaySoundPlayer(0);
  Run().isDie = true;
  dying_ = true;
  const uint64_t life = life_;
  if (laser) laser->SetActive(false);
  // The parts are switched off one by one because the object has to stay on: switching it off
  // would end this routine before its wait is over.
  if (collider) collider->SetEnabled(false);
  if (spriteRender) spriteRender->SetEnabled(false);
  for (Engine::ParticleEmitter* e : eff)
    if (e) e->Stop();
  if (effDie) {
    effDie->gameObject->SetActive(true);
    effDie->Play();
  }
  co_await Engine::Wait(kDeathTime);
  if (life != life_) co_return;  // put back meanwhile: this death is over
  GamePlayManager* manager = GamePlayManager::Instance(GetWorld());
  // Relaxed play: the ship comes back with its spawn shield while hearts remain.
  if (manager && manager->health > 0 && PlaySettings::Relaxed(GetWorld())) {
    OnInit();
    co_return;
  }
  if (manager) manager->ChangeState(StateGame::GAMEOVER);
  // Parked before switching off: switching the ship off ends this routine.
  transform->SetPosition({dxDie, dyInit, 0.0f});
  gameObject->SetActive(false);
}

// False when there is no presenter or loading manager, so the wait in SetSafe cannot hang for want
// of them.
bool PlayerController::LoadingShown() const {
  GamePlay* presenter = GamePlay::Instance(GetWorld());
  LoadingManager* loading = presenter ? presenter->loadingManager : nullptr;
  return loading && loading->gameObject->ActiveSelf();
}

Engine::Routine PlayerController::SetSafe() {
  // The one place that marks the ship alive again, both at the start and after a death.
  Run().isDie = false;
  if (goSafe) goSafe->SetActive(true);
  if (collider) collider->SetTrigger(true);
  co_await Engine::Wait(kShieldTime);
  // However long loading takes, the shield outlasts the loading screen by kShieldAfterLoading, so
  // the player sees the field before a hit can count.
  co_await Engine::WaitUntil([this] { return !LoadingShown(); });
  co_await Engine::Wait(kShieldAfterLoading);
  if (goSafe) goSafe->SetActive(false);
  if (collider) collider->SetTrigger(false);
}

void PlayerController::FireBullet() {
  // The death does not cancel the timer, so volleys are held back here until the ship is alive and
  // in play.
  if (Run().isDie || !Playing(GetWorld())) return;
  if (BulletManager* manager = BulletManager::Instance(GetWorld())) manager->AddBullet();
}

void PlayerController::SetBullet2() {
  // Without this a second timer would run beside the old one and add its volleys.
  CancelInvoke(kFireBullet);
  TypeBullet weapon = CurrentWeapon(GetWorld());
  // Remembered so that SetBullet can tell whether the weapon has changed since the ship was last
  // armed.
  armed_ = weapon;
  bool isLaser = weapon == TypeBullet::BulletLaser;
  bool isOrb = weapon == TypeBullet::Bullet5;
  if (laser) laser->SetActive(isLaser);
  SetObjectActive(bullet5, isOrb);
  // The beam, the orb and the timer exclude one another; the timer's first volley comes without
  // delay.
  if (!isLaser && !isOrb) InvokeRepeating(kFireBullet, 0.0f, FireInterval(weapon), [this] { FireBullet(); });
}

// In maximum-weapon mode a new weapon kind is armed at once too: left as it was, a laser or
// orb bonus would leave the timer firing volleys the beam has no pattern for, and the ship
// unarmed until the next bonus after the mode.
void PlayerController::SetBullet() {
  if (isMaxBullet) {
    // Cancelled and set anew, so a bonus taken during the mode restarts its full time and does not
    // add to what was left.
    CancelInvoke(kCancelMaxBullet);
    // The shop's MAX POWER upgrade makes the mode last longer.
    Invoke(kCancelMaxBullet, kMaxBulletTime * WeaponPower::MaxModeMultiplier(GetWorld()),
           [this] { CancelMaxBullet(); });
    // With the same weapon the timer is left alone, and its rhythm of fire goes on unbroken.
    if (CurrentWeapon(GetWorld()) != armed_) SetBullet2();
  } else {
    CancelInvoke(kFireBullet);
    SetBullet2();
  }
}

void PlayerController::CancelMaxBullet() { isMaxBullet = false; }

void PlayerController::SetButtonRocket(bool isShow) {
  if (!Playing(GetWorld())) return;
  if (btnRocket) {
    // A dead ship gets no rocket button, even when the caller asks for it.
    btnRocket->gameObject->SetActive(isShow && !Run().isDie);
    // With no rockets left the button can still show, but takes no clicks.
    btnRocket->interactable = Rockets(GetWorld()) > 0;
    // Each showing starts from the side the scene gave the anchor.
    if (trRocket) {
      // Read once, before ChooseRocketSide can mirror the anchor; later the scene's value could no
      // longer be told from a mirrored one.
      if (!rocketXKnown_) {
        rocketXKnown_ = true;
        rocketX_ = trRocket->localPosition.x;
      }
      trRocket->localPosition.x = rocketX_;
    }
    // The button is first brought to the restored anchor; ChooseRocketSide moves both again if the
    // ship is in the way.
    PlaceRocketButton();
    ChooseRocketSide();
  }
  SetObjectActive(btnPause, isShow);
}

bool PlayerController::RocketButtonCovers(Engine::Vector2 ship, float anchorX) const {
  auto* node = btnRocket ? btnRocket->gameObject->GetComponent<Engine::UINode>() : nullptr;
  if (!trRocket || !node) return false;
  // Clear of the whole press area, so that a press on the button never holds the ship.
  const Engine::Vector2 half = node->size * (0.5f * kWorldPerCanvas) + HalfSize() * kPressReach;
  return std::fabs(ship.x - anchorX) < half.x && std::fabs(ship.y - trRocket->Position().y) < half.y;
}

void PlayerController::ChooseRocketSide() {
  if (!trRocket) return;
  if (!RocketButtonCovers(Engine::Vector2(transform->Position()), trRocket->Position().x)) return;
  // The other side is the mirror image in the parent's space: an anchor at 2 goes to -2. It moves
  // only when the ship covers the present side, so the button does not flicker during a drag
  // elsewhere.
  trRocket->localPosition.x = -trRocket->localPosition.x;
  PlaceRocketButton();
}

// Needs btnRocket to be set. SetButtonRocket checks it, and ChooseRocketSide gets here only after
// RocketButtonCovers has found the button's node.
void PlayerController::PlaceRocketButton() {
  auto* node = btnRocket->gameObject->GetComponent<Engine::UINode>();
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!trRocket || !node || !input) return;
  Engine::Vector2 wanted = input->GetCamera().WorldToCanvas(trRocket->Position());
  // Moving by the difference avoids having to know how the node is anchored: a centre at (250,
  // 180) wanted at (300, 200) shifts by (50, 20).
  Engine::Vector2 shift = wanted - NodeCentre(*node);
  btnRocket->transform->localPosition += Engine::Vector3(shift);
}

void PlayerController::ClickRocket() {
  GamePlayManager* manager = GamePlayManager::Instance(GetWorld());
  // Without a rocket in stock a click does nothing, so the count is not taken below zero here.
  if (!manager || manager->rocket < 1) return;
  manager->SetRocket(-1);
  if (Rocket* rocket = InstanceRocket()) rocket->Init();
}

int PlayerController::FillRocketPools(int most) {
  // The same parent that InstanceRocket uses, so the copies made ahead lie where it looks for
  // them.
  Engine::GameObject* parent = trContent ? trContent->gameObject : gameObject->Parent();
  if (!parent || !GetWorld().HasTemplate(goRocket)) return 0;
  // The limit covers the whole call, and each later step is passed what is left of it: with most
  // at 10 and 4 rockets made, 6 remain for the blasts.
  int made = Qelto::Extensions::FillPool(parent->transform, goRocket, kRocketPool, most);
  for (size_t i = 0; i < parent->ChildCount(); ++i)
    if (const Rocket* rocket = parent->Child(i)->GetComponent<Rocket>()) {
      if (GetWorld().HasTemplate(rocket->goEff3)) {
        made += Qelto::Extensions::FillPool(parent->transform, rocket->goEff3, kBlastPool, most - made);
        made += GetWorld().PrepareCopies(rocket->goEff3, kBlastsAhead, most - made);
      }
      break;
    }
  return made;
}

Rocket* PlayerController::InstanceRocket() {
  Engine::GameObject* parent = trContent ? trContent->gameObject : gameObject->Parent();
  Engine::GameObject* copy = parent ? Qelto::Extensions::InstanceObject(parent->transform, goRocket)
                                    : GetWorld().Instantiate(goRocket, nullptr);
  if (!copy) return nullptr;
  // Set on each launch, since a reused copy may still have the place and scale of its last flight.
  copy->transform.SetPosition(transform->Position());
  copy->transform.localScale = Engine::Vector3::One();
  return copy->GetComponent<Rocket>();
}
