#include "pilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "enemies/BulletEnemy12.h"
#include "enemies/Enemy.h"
#include "enemies/ThienThach.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/engine/Replay.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINode.h"
#include "shell/GameManager.h"

namespace {

constexpr float kShipRadius = 0.45f;
constexpr float kMaxStep = 0.22f;  // world units per frame: a quick but human flick
constexpr float kHomeY = -3.6f;    // low on the field, room to dodge upwards
constexpr float kTeleport = 2.0f;  // a jump this long is a pooled copy reused elsewhere
constexpr float kHorizon[] = {0.0f, 0.08f, 0.16f, 0.25f, 0.35f, 0.5f, 0.7f};
constexpr float kHorizonWeight[] = {1.0f, 1.0f, 0.9f, 0.7f, 0.5f, 0.35f, 0.2f};
constexpr float kCostRange = 1.1f;   // clearance beyond which a threat costs nothing
constexpr float kCrowdedShots = 28;  // shots on screen that call for a rocket
constexpr float kCrowdedNear = 10;   // or this many within kNearRadius
constexpr float kNearRadius = 2.2f;
constexpr float kTrappedDanger = 250.0f;  // the best next place is struck this hard...
constexpr float kTrappedEscape = 100.0f;  // ...and so is every place a dodge reaches: a hit is certain
constexpr float kRocketCalm = 20.0f;      // most danger under which the ship may stand for the tap
constexpr double kRocketStepTime = 0.06;  // real seconds between the rocket's taps
constexpr double kRocketWait = 0.6;       // the button acts 0.2 s after its press, the rocket flies 0.3 s
constexpr double kMenuWait = 1.0;
constexpr double kFirstSlowMotion = 4.0;  // real seconds of flying before the first one
constexpr Engine::Vector2 kFieldHalf{3.8f, 6.6f};
constexpr float kEscapeRange = 2.4f;  // how far ahead each heading is looked along
constexpr float kAheadSteps[] = {0.4f, 0.8f, 1.3f, 1.8f, kEscapeRange};
constexpr float kWallRoom = 0.8f;  // how near a side the ship starts to feel cornered
constexpr float kFloorRoom = 1.0f;
constexpr float kWallWeight = 2.0f;
constexpr float kCeiling = 2.0f;                 // above this the ship is in the formation's rows
constexpr float kCalmRange = 1.3f;               // no threat can reach this far round the ship: no search
constexpr float kEscapeReach = 0.8f;             // how far the ship gets in the frames a dodge has
constexpr float kLookAheadWeight = 1.0f;         // a heading's way out against the next step's cost
constexpr double kStillAfter = 0.1;              // game seconds without a change of place: it has stopped
constexpr float kShotSpeed = 12.0f;              // about how fast the ship's shots climb: the lead on prey
constexpr Engine::Vector2 kHitBox{3.45f, 6.2f};  // prey outside cannot be damaged
constexpr float kBelowPrey = 3.0f;
constexpr float kMissileBirdFirst = 2.0f;  // the birds that fire homing missiles go down first
constexpr double kPatience = 6.0;          // game seconds under one enemy without a kill: try another
constexpr double kIgnoreTime = 5.0;
constexpr int kDirections = 16;
// Everything but layers 8, 9 and 12, the ship's side: the ship, its shield, shots, pet and press area.
constexpr uint32_t kTheirSide =
    Engine::kAllLayers & ~(Engine::LayerBit(8) | Engine::LayerBit(9) | Engine::LayerBit(12));
// A homing missile turns as the ship moves: only its next moments are read as a chase; beyond
// them the ship keeps away by circling the field's middle until its fuse burns out.
constexpr float kChaseHorizon = 0.16f;
constexpr Engine::Vector2 kOrbitCentre{0.0f, -1.6f};
constexpr float kOrbitRadius = 2.6f;
constexpr float kOrbitLead = 0.5f;  // radians ahead on the circle the ship aims at
constexpr float kOrbitWeight = 3.0f;
constexpr float kOrbitTurnBack = 2.5f;
constexpr float kMissileRocketRange = 1.4f;
// A deadlock a rocket's blast breaks: this long above a flock with no way down, or this long
// without a kill, a score or a new wave (game seconds).
constexpr double kAboveTime = 3.0;
constexpr double kStillTime = 15.0;
constexpr float kStillSpeed = 1.0f;  // world units a second: a bird at its slot, swaying
constexpr float kWallEdge = 0.8f;    // a side as a bird beyond it: the ship passes a bird this near

// Tags of colliders that are no threat: ours, the floor pickups bounce on, the shots' bounds.
bool Harmless(const Engine::GameObject& o) {
  return o.tag == "Player" || o.tag == "Safe" || o.tag == "PlayerShot" || o.tag == "NenDuoi" ||
         o.tag == "BulletManager";
}

bool Under(const Engine::GameObject* o, const Engine::GameObject* ancestor) {
  for (; o && ancestor; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

// This world's in-level screen and ship, as the game manager knows them.
GamePlayManager* Level(Engine::World& world) {
  GameManager* game = GameManager::Registered(world);
  return game ? dynamic_cast<GamePlayManager*>(game->gamePlayManager) : nullptr;
}

PlayerController* Ship(Engine::World& world) {
  GamePlayManager* level = Level(world);
  return level ? dynamic_cast<PlayerController*>(level->ship) : nullptr;
}

// A smooth bump that is 60 at contact and vanishes at kCostRange; an overlap costs far more.
float Cost(float distance) {
  if (distance <= 0.0f) return 1000.0f + 200.0f * -distance;
  if (distance >= kCostRange) return 0.0f;
  float q = 1.0f - distance / kCostRange;
  q *= q;
  return 60.0f * q * q;
}

// The headings looked along, evenly round the circle.
const std::array<Engine::Vector2, kDirections>& Headings() {
  static const std::array<Engine::Vector2, kDirections> headings = [] {
    std::array<Engine::Vector2, kDirections> h;
    for (int i = 0; i < kDirections; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kDirections;
      h[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    return h;
  }();
  return headings;
}

}  // namespace

const char* Autopilot::HazardName(Hazard hazard) {
  switch (hazard) {
    case Hazard::Egg:
      return "egg";
    case Hazard::Dropping:
      return "dropping";
    case Hazard::BirdShot:
      return "bird shot";
    case Hazard::Missile:
      return "missile";
    case Hazard::BossShot:
      return "boss shot";
    case Hazard::Meteor:
      return "meteor";
    case Hazard::Ram:
    case Hazard::Count:
      break;
  }
  return "ram";
}

Autopilot::~Autopilot() = default;

void Autopilot::Awake() {
  if (!feed) {
    ownFeed_ = std::make_unique<Engine::InputFeed>(GetWorld());
    feed = ownFeed_.get();
  }
  rng_ = seed * 0x9E3779B97F4A7C15ull + 1;
  nextSlowMotion_ = GetWorld().UnscaledTime() + kFirstSlowMotion;
  // What it looks at each frame, with room for a crowded field: sensing allocates nothing.
  threats_.reserve(kSenseRoom);
  near_.reserve(kSenseRoom);
  pickups_.reserve(kSenseRoom);
  missiles_.reserve(kSenseRoom);
  prey_.reserve(kSenseRoom);
  gapEdges_.reserve(kSenseRoom);
  found_.reserve(kSenseRoom);
  tracks_.reserve(kSenseRoom);
  ignored_.reserve(kSenseRoom);
  buttons_.reserve(kSenseRoom);
}

uint32_t Autopilot::Draw() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  return static_cast<uint32_t>(rng_ >> 16);
}

Engine::Vector2 Autopilot::Screen(Engine::Vector2 world) const {
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  return input ? input->GetCamera().WorldToScreen(world) : world;
}

Engine::Vector2 Autopilot::ButtonScreen(const Engine::UIButton& button) const {
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  auto* node = button.gameObject->GetComponent<Engine::UINode>();
  if (!input || !node) return {};
  Engine::Rect r = node->CanvasRect();
  return input->GetCamera().CanvasToScreen(Engine::Vector2{r.x + r.width / 2, r.y + r.height / 2});
}

Engine::Vector2 Autopilot::ButtonWorld(const Engine::UIButton& button) const {
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  return input ? input->GetCamera().ScreenToWorld(ButtonScreen(button)) : Engine::Vector2{};
}

void Autopilot::Count() {
  int state = static_cast<int>(LevelRun::Of(GetWorld()).state);
  if (state != lastState_ && LevelRun::Of(GetWorld()).state == StateGame::NEXTLEVEL) ++stats_.levelsWon;
  lastState_ = state;
  if (GamePlayManager* g = Level(GetWorld())) {
    if (lastHealth_ >= 0 && g->health < lastHealth_) {
      ++stats_.deaths;
      if (PlayerController* ship = Ship(GetWorld())) NoteDeath(Engine::Vector2(ship->transform->Position()));
    }
    lastHealth_ = g->health;
  }
}

// The threats seen the frame before the hit, moved on by a frame: the nearest one did it.
void Autopilot::NoteDeath(Engine::Vector2 at) {
  const float dt = 1.0f / 60.0f;
  Hazard cause = Hazard::Ram;
  float nearest = 1e30f;
  for (const Threat& t : threats_) {
    float d =
        Engine::Vector2::Distance(t.position + t.velocity * dt, at) - std::max(t.halfSize.x, t.halfSize.y);
    if (d < nearest) {
      nearest = d;
      cause = t.hazard;
    }
  }
  ++stats_.deathsBy[static_cast<size_t>(cause)];
}

void Autopilot::Update() {
  Count();
  PlayerController* ship = Ship(GetWorld());
  bool playing = ship && LevelRun::Of(GetWorld()).state == StateGame::PLAY &&
                 ship->gameObject->ActiveInHierarchy() && !ship->IsDie();
  if (!playing) {
    if (holding_) LetGo();
    rocketStep_ = RocketStep::None;
    tracks_.clear();
    threats_.clear();
    quarry_ = nullptr;
    FlyMenus();
    return;
  }
  Sense();
  if (StepRocket()) return;

  const double now = GetWorld().UnscaledTime();
  const Engine::Vector2 shipAt(ship->transform->Position());
  // Only threats that can reach one of the places looked at this frame are weighed.
  near_.clear();
  for (const Threat& t : threats_)
    if (Engine::Vector2::Distance(t.reachCentre, shipAt) <= t.reach + kEscapeRange + kMaxStep)
      near_.push_back(&t);
  if (!holding_) {
    // A chosen slow motion lasts while nothing comes near.
    if (now < releasedUntil_ && Danger(shipAt) < 5.0f) return;
    Grab(*ship, shipAt);
    return;
  }
  ++stats_.framesFlown;
  // Read again every frame where the finger is: a press the game did not take as a grab leaves
  // the ship's entry glide running, and a ship held at its bounds lags the finger; from an
  // offset gone stale the ship would sit against a side, deaf to the drag.
  offset_ = shipAt - pointer_;

  const GamePlayManager* level = Level(GetWorld());
  const int rockets = level ? level->rocket : 0;
  int close = 0;
  for (const Threat* t : near_)
    if (Engine::Vector2::Distance(t->position, shipAt) < kNearRadius) ++close;
  Engine::Vector2 target = ChooseTarget(*ship, shipAt);
  const float danger = near_.empty() ? 0.0f : Danger(target);
  const float dangerHere = near_.empty() ? 0.0f : Danger(shipAt);
  // A hit is certain when even the best place a few frames' flight away is struck.
  bool trapped = danger > kTrappedDanger && escape_ > kTrappedEscape;
  // A missile this close turns with every dodge: the rocket's blast is the only way out.
  for (const Threat* t : near_)
    if (t->homingSpeed > 0.0f &&
        Engine::Vector2::Distance(t->position, shipAt) - t->halfSize.x - kShipRadius < kMissileRocketRange)
      trapped = true;
  // The finger leaves the ship for the whole tap: only while nothing reaches it meanwhile.
  const bool crowded = threats_.size() >= kCrowdedShots || close >= kCrowdedNear;
  // A deadlock is broken when nothing in flight is near: birds standing in their slots weigh on
  // the ship's place but do not come at it during the tap.
  const bool stuck =
      Stuck(GetWorld().Time()) && std::none_of(near_.begin(), near_.end(), [shipAt](const Threat* t) {
        return t->velocity.Magnitude() > kStillSpeed &&
               Engine::Vector2::Distance(t->position, shipAt) < kNearRadius;
      });
  if (rockets > 0 && ((crowded && dangerHere < kRocketCalm) || trapped || stuck)) {
    if (stuck) {
      progressAt_ = GetWorld().Time();
      aboveSince_ = -1.0;
    }
    LetGo();
    rocketStep_ = RocketStep::Released;
    stepTime_ = now;
    return;
  }
  // Now and then, with nothing close, lift the finger for a moment of slow motion.
  if (now >= nextSlowMotion_ && dangerHere < 0.5f && close == 0) {
    nextSlowMotion_ = now + 6.0 + Draw() % 600 / 100.0;
    releasedUntil_ = now + 0.4 + Draw() % 60 / 100.0;
    ++stats_.slowMotions;
    LetGo();
    return;
  }
  pointer_ = target - offset_;
  feed->Move(Screen(pointer_));
}

bool Autopilot::Stuck(double now) {
  const GamePlayManager* level = Level(GetWorld());
  const int score = level ? level->score : 0;
  const int wave = LevelRun::Of(GetWorld()).currentWave;
  if (score != lastScore_ || wave != lastWave_ || prey_.size() < lastPreyCount_) progressAt_ = now;
  lastScore_ = score;
  lastWave_ = wave;
  lastPreyCount_ = prey_.size();
  if (!above_)
    aboveSince_ = -1.0;
  else if (aboveSince_ < 0.0)
    aboveSince_ = now;
  // A boss fight ends as its health runs out, a wave when its birds are down.
  const LevelRun& run = LevelRun::Of(GetWorld());
  const bool bossFight = run.idBoss >= 0 && run.currentWave >= run.countWave;
  return (aboveSince_ >= 0.0 && now - aboveSince_ > kAboveTime) ||
         (!bossFight && !prey_.empty() && now - progressAt_ > kStillTime);
}

// A press on the ship, but never where it would count as a press on the rocket or pause
// button: then on the ship's side away from the button.
void Autopilot::Grab(const PlayerController& ship, Engine::Vector2 shipPosition) {
  pointer_ = shipPosition;
  const float clear = PlayerController::kButtonRadius + 0.1f;
  for (const Engine::UIButton* button : {ship.btnRocket, ship.btnPause}) {
    if (!button) continue;
    Engine::Vector2 at = button == ship.btnRocket && ship.trRocket
                             ? Engine::Vector2(ship.trRocket->Position())
                             : ButtonWorld(*button);
    Engine::Vector2 away = pointer_ - at;
    float d = away.Magnitude();
    if (d >= clear) continue;
    pointer_ = at + (d > 1e-3f ? away / d : Engine::Vector2{0.0f, 1.0f}) * clear;
  }
  holding_ = true;
  feed->Press(Screen(pointer_));
}

void Autopilot::LetGo() {
  feed->Release(Screen(pointer_));
  holding_ = false;
}

// The rocket: finger off (the HUD button shows), a tap on the button, then back on the ship.
bool Autopilot::StepRocket() {
  if (rocketStep_ == RocketStep::None) return false;
  const double now = GetWorld().UnscaledTime();
  PlayerController* ship = Ship(GetWorld());
  Engine::UIButton* button = ship ? ship->btnRocket : nullptr;
  switch (rocketStep_) {
    case RocketStep::Released:
      if (now - stepTime_ < kRocketStepTime) return true;
      if (!button || !button->gameObject->ActiveInHierarchy() || !button->interactable) {
        rocketStep_ = RocketStep::None;
        return false;
      }
      feed->Press(ButtonScreen(*button));
      rocketStep_ = RocketStep::Pressed;
      stepTime_ = now;
      return true;
    case RocketStep::Pressed:
      if (now - stepTime_ < kRocketStepTime) return true;
      if (button) feed->Release(ButtonScreen(*button));
      if (const GamePlayManager* level = Level(GetWorld()))
        rocketsBefore_ = level->rocket;
      else
        rocketsBefore_ = 0;
      rocketStep_ = RocketStep::Clicked;
      stepTime_ = now;
      return true;
    case RocketStep::Clicked:
      // Counted when the button's action has taken the rocket from the stock.
      if (const GamePlayManager* level = Level(GetWorld());
          rocketsBefore_ > 0 && level && level->rocket < rocketsBefore_) {
        ++stats_.rockets;
        rocketsBefore_ = 0;
      }
      if (now - stepTime_ < kRocketWait) return true;
      rocketStep_ = RocketStep::None;
      return false;
    case RocketStep::None:
      break;
  }
  return false;
}

void Autopilot::FlyMenus() {
  if (menuButtons.empty()) return;
  const double now = GetWorld().UnscaledTime();
  if (now - stepTime_ < kMenuWait) return;
  std::vector<Engine::UIButton*>& buttons = buttons_;
  buttons.clear();
  for (size_t i = 0; i < GetWorld().RootCount(); ++i) GetWorld().Root(i)->GetComponentsInChildren(buttons);
  for (const std::string& name : menuButtons)
    for (Engine::UIButton* b : buttons)
      if (b->gameObject->name == name && b->interactable && b->gameObject->ActiveInHierarchy()) {
        Engine::Vector2 at = ButtonScreen(*b);
        feed->Press(at);
        feed->Release(at);
        ++stats_.menuClicks;
        stepTime_ = now;
        return;
      }
}

// What an object on the field is to the ship; worked out once, when it is first seen.
void Autopilot::Classify(const Engine::GameObject& o, const Engine::GameObject* items, Track& track) const {
  track.kind = Kind::Threat;
  track.missile = nullptr;
  track.missileBird = false;
  if (Under(&o, items)) {
    const Item* item = o.GetComponentInParent<Item>();
    if (!item || !Item::Harmful(item->typeItem)) {
      track.kind = Kind::Pickup;
      return;
    }
    track.hazard = item->typeItem == TypeItem::Trung  ? Hazard::Egg
                   : item->typeItem == TypeItem::Shit ? Hazard::Dropping
                                                      : Hazard::BirdShot;
    // A bomb falls from the moment it shows: read its fall before its first move.
    if (item->speed > 0.0f) track.velocity = Engine::Vector2(item->arrow * item->speed);
    return;
  }
  if ((track.missile = o.GetComponentInParent<BulletEnemy12>())) {
    track.hazard = Hazard::Missile;
  } else if (o.GetComponentInParent<ThienThach>()) {
    track.hazard = Hazard::Meteor;
  } else if (o.tag == "Enemy") {
    track.hazard = Hazard::Ram;
    track.kind = Kind::Prey;
    const Enemy* bird = o.GetComponentInParent<Enemy>();
    track.missileBird = bird && bird->typeEnemy == Qelto::kMissileKind;
  } else {
    track.hazard = Hazard::BossShot;
  }
}

void Autopilot::Gather(const Engine::GameObject& parent) {
  for (size_t i = parent.FirstActiveChild(); i < parent.ChildCount(); ++i) {
    const Engine::GameObject& o = *parent.Child(i);
    if (!o.ActiveSelf() || !(Engine::LayerBit(o.layer) & kTheirSide)) continue;
    if (Engine::Collider* c = o.GetComponent<Engine::Collider>()) found_.push_back(c);
    Gather(o);
  }
}

void Autopilot::Sense() {
  threats_.clear();
  pickups_.clear();
  prey_.clear();
  GamePlayManager* level = Level(GetWorld());
  const Engine::GameObject* items = level && level->gamePlay ? level->gamePlay->trnItems : nullptr;
  // Everything that plays lives under the play field, the pickups' parent: a walk over its
  // switched-on objects is far cheaper than a physics query, which first brings every
  // collider's place up to date.
  found_.clear();
  if (const Engine::GameObject* field = items ? items->Parent() : nullptr) {
    Gather(*field);
  } else if (auto* physics = GetWorld().GetSystem<Engine::PhysicsSystem>()) {
    physics->OverlapBox({0, 0}, kFieldHalf * 2.0f, 0.0f, kTheirSide, found_);
  }
  const uint64_t frame = GetWorld().FrameCount();
  const double now = GetWorld().Time();
  for (Engine::Collider* c : found_) {
    const Engine::GameObject& o = *c->gameObject;
    if (!c->Enabled()) continue;  // switched-on objects only, by the walk or the query
    const Engine::Transform& tr = o.transform;
    const Engine::ColliderDef& def = c->Def();
    Engine::Vector2 centre = tr.TransformPoint(def.offset);
    if (std::fabs(centre.x) > kFieldHalf.x + 1.0f || std::fabs(centre.y) > kFieldHalf.y + 1.0f) continue;
    auto it = std::lower_bound(tracks_.begin(), tracks_.end(), &o,
                               [](const auto& entry, const Engine::GameObject* key) {
                                 return std::less<const Engine::GameObject*>()(entry.first, key);
                               });
    const bool fresh = it == tracks_.end() || it->first != &o;
    if (fresh) it = tracks_.insert(it, {&o, Track{centre, {}, frame, now}});
    Track& track = it->second;
    if (fresh) {
      if (Harmless(o))
        track.kind = Kind::Nothing;
      else
        Classify(o, items, track);
    } else if (track.frame + 1 == frame) {
      // Averaged since the last change of place, so a body moved only on physics steps keeps
      // its true speed on the frames in between.
      const float moved = Engine::Vector2::Distance(centre, track.position);
      const double span = now - track.moved;
      if (moved >= kTeleport) {
        track.velocity = {};
        track.moved = now;
      } else if (moved > 1e-5f && span > 0.0) {
        track.velocity = (centre - track.position) / static_cast<float>(span);
        track.moved = now;
      } else if (span > kStillAfter) {
        track.velocity = {};
      }
    } else {
      track.velocity = {};
      track.moved = now;
    }
    track.position = centre;
    track.frame = frame;
    if (track.kind == Kind::Nothing) continue;
    if (track.kind == Kind::Pickup) {
      pickups_.push_back(centre);
      continue;
    }
    Threat t;
    t.position = centre;
    t.velocity = track.velocity;
    t.hazard = track.hazard;
    t.angle = tr.Rotation() + def.angle;
    Engine::Vector2 scale = tr.LossyScale();
    float scaleMax = std::max(std::fabs(scale.x), std::fabs(scale.y));
    switch (def.shape) {
      case Engine::ColliderShape::Circle:
        t.halfSize = {def.radius * scaleMax, def.radius * scaleMax};
        break;
      case Engine::ColliderShape::Box:
        t.circle = false;
        t.halfSize = {std::fabs(def.size.x * scale.x) / 2, std::fabs(def.size.y * scale.y) / 2};
        break;
      case Engine::ColliderShape::Polygon: {
        float r = 0.0f;
        for (Engine::Vector2 p : def.points) r = std::max(r, p.Magnitude());
        t.halfSize = {r * scaleMax, r * scaleMax};
        break;
      }
    }
    if (track.missile && track.missile->isMove) t.homingSpeed = track.missile->MissileSpeed;
    if (track.kind == Kind::Prey) prey_.push_back({&o, centre, track.velocity, track.missileBird});
    Prepare(t);
    threats_.push_back(t);
  }
  std::erase_if(tracks_, [frame](const auto& entry) { return entry.second.frame != frame; });
}

void Autopilot::Prepare(Threat& t) const {
  for (size_t i = 0; i < kAheadRoom; ++i) {
    const Engine::Vector2 p = t.position + t.velocity * kHorizon[std::min(i, kHorizons - 1)];
    t.aheadX[i] = p.x;
    t.aheadY[i] = p.y;
  }
  const float last = kHorizon[kHorizons - 1];
  const float size = t.circle ? t.halfSize.x : t.halfSize.Magnitude();
  const float outer = size + kShipRadius + kCostRange;
  t.outer2 = outer * outer;
  if (!t.circle) {
    const float r = -t.angle * Engine::kDegToRad;  // into the box's own frame
    t.cosA = std::cos(r);
    t.sinA = std::sin(r);
  }
  t.reachCentre = t.position + t.velocity * (last / 2);
  t.reach =
      t.velocity.Magnitude() * (last / 2) + t.homingSpeed * kChaseHorizon + size + kShipRadius + kCostRange;
}

namespace {

#if defined(__SSE2__)
// Cost over four clearances, lane by lane the arithmetic of Cost.
__m128 Cost4(__m128 distance) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 negated = _mm_xor_ps(distance, _mm_set1_ps(-0.0f));
  const __m128 touching = _mm_add_ps(_mm_set1_ps(1000.0f), _mm_mul_ps(_mm_set1_ps(200.0f), negated));
  __m128 q = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_div_ps(distance, _mm_set1_ps(kCostRange)));
  q = _mm_mul_ps(q, q);
  const __m128 near = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(60.0f), q), q);
  const __m128 isTouching = _mm_cmple_ps(distance, zero);
  const __m128 isFar = _mm_cmpge_ps(distance, _mm_set1_ps(kCostRange));
  const __m128 beyond = _mm_andnot_ps(isFar, near);
  return _mm_or_ps(_mm_and_ps(isTouching, touching), _mm_andnot_ps(isTouching, beyond));
}
#endif

}  // namespace

// The costs of a threat that keeps its line at its look-ahead places, added to `danger` in
// their order: four places at a time where the processor can, with the same result to the bit
// (each lane does the plain loop's arithmetic, and a place out of range adds nothing either way).
void Autopilot::AddLineDanger(const Threat& t, Engine::Vector2 at, float& danger) const {
#if defined(__SSE2__)
  alignas(16) float cost[kAheadRoom];
  const __m128 ax = _mm_set1_ps(at.x), ay = _mm_set1_ps(at.y);
  const __m128 shipRadius = _mm_set1_ps(kShipRadius);
  const __m128 zero = _mm_setzero_ps();
  const __m128 hx = _mm_set1_ps(t.halfSize.x);
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 range = _mm_set1_ps(kCostRange);
  __m128 clearance[kAheadRoom / 4], skips[kAheadRoom / 4];
  int costless = 0xF;  // a lane set in every group where each place is skipped or out of range
  for (size_t i = 0; i < kAheadRoom; i += 4) {
    const __m128 vx = _mm_sub_ps(ax, _mm_load_ps(&t.aheadX[i]));
    const __m128 vy = _mm_sub_ps(ay, _mm_load_ps(&t.aheadY[i]));
    __m128 d, skip;
    if (t.circle) {
      const __m128 d2 = _mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy));
      skip = _mm_cmpge_ps(d2, _mm_set1_ps(t.outer2));
      d = _mm_sub_ps(_mm_sqrt_ps(d2), hx);
    } else {
      const __m128 c = _mm_set1_ps(t.cosA), s = _mm_set1_ps(t.sinA);
      const __m128 lx = _mm_sub_ps(_mm_mul_ps(vx, c), _mm_mul_ps(vy, s));
      const __m128 ly = _mm_add_ps(_mm_mul_ps(vx, s), _mm_mul_ps(vy, c));
      // std::max(v, 0) is _mm_max_ps(0, v): both give v unless v < 0.
      const __m128 dx = _mm_max_ps(zero, _mm_sub_ps(_mm_andnot_ps(sign, lx), hx));
      const __m128 dy = _mm_max_ps(zero, _mm_sub_ps(_mm_andnot_ps(sign, ly), _mm_set1_ps(t.halfSize.y)));
      d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
      skip = zero;
    }
    clearance[i / 4] = _mm_sub_ps(d, shipRadius);
    skips[i / 4] = skip;
    costless &= _mm_movemask_ps(_mm_or_ps(skip, _mm_cmpge_ps(clearance[i / 4], range)));
  }
  // Every place costs +0 (a NaN clearance is never out of range): adding them changes nothing.
  if (costless == 0xF) return;
  for (size_t i = 0; i < kAheadRoom; i += 4)
    _mm_store_ps(&cost[i], _mm_andnot_ps(skips[i / 4], Cost4(clearance[i / 4])));
  for (size_t i = 0; i < kHorizons; ++i) danger += kHorizonWeight[i] * cost[i];
#else
  for (size_t i = 0; i < kHorizons; ++i) {
    const Engine::Vector2 v = at - Engine::Vector2{t.aheadX[i], t.aheadY[i]};
    float d;
    if (t.circle) {
      const float d2 = v.x * v.x + v.y * v.y;
      if (d2 >= t.outer2) continue;  // out of its range: costs nothing
      d = std::sqrt(d2) - t.halfSize.x;
    } else {
      const Engine::Vector2 local{v.x * t.cosA - v.y * t.sinA, v.x * t.sinA + v.y * t.cosA};
      float dx = std::max(std::fabs(local.x) - t.halfSize.x, 0.0f);
      float dy = std::max(std::fabs(local.y) - t.halfSize.y, 0.0f);
      d = std::sqrt(dx * dx + dy * dy);
    }
    danger += kHorizonWeight[i] * Cost(d - kShipRadius);
  }
#endif
}

float Autopilot::Danger(Engine::Vector2 at) const {
  float danger;
  Dangers({&at, 1}, {&danger, 1});
  return danger;
}

void Autopilot::Dangers(std::span<const Engine::Vector2> at, std::span<float> danger) const {
  std::fill(danger.begin(), danger.end(), 0.0f);
  for (const Threat* tp : near_) {
    const Threat& t = *tp;
    for (size_t k = 0; k < at.size(); ++k) {
      const Engine::Vector2 off = at[k] - t.reachCentre;
      if (off.x * off.x + off.y * off.y > t.reach * t.reach) continue;
      if (t.homingSpeed <= 0.0f) {
        AddLineDanger(t, at[k], danger[k]);
        continue;
      }
      const float startDistance = Engine::Vector2::Distance(t.position, at[k]);
      for (size_t i = 0; i < kHorizons; ++i) {
        // It may keep its line or turn straight at us, for the next moments: the nearer.
        const float h = std::min(kHorizon[i], kChaseHorizon);
        float straight = Engine::Vector2::Distance(t.position + t.velocity * h, at[k]);
        float chasing = startDistance - t.homingSpeed * h;
        const float d = std::min(straight, chasing) - t.halfSize.x;
        danger[k] += kHorizonWeight[i] * Cost(d - kShipRadius);
      }
    }
  }
}

// Where to be when nothing threatens: on a pickup, else lined up under an enemy it can shoot,
// else below a flock that has come down past it, else under wherever enemies are.
Engine::Vector2 Autopilot::Goal(const PlayerController& pc, Engine::Vector2 ship) {
  const double now = GetWorld().Time();
  std::erase_if(ignored_, [now](const Ignored& i) { return i.until <= now; });
  if (prey_.size() < lastPrey_) quarrySince_ = now;  // a kill: patience starts over
  lastPrey_ = prey_.size();
  if (quarry_ && now - quarrySince_ > kPatience) {
    ignored_.push_back({quarry_, now + kIgnoreTime});
    quarry_ = nullptr;
    quarrySince_ = now;
  }

  above_ = false;
  const Engine::Vector2* pickup = nullptr;
  float nearest = 1e9f;
  for (const Engine::Vector2& p : pickups_) {
    if (p.y > 3.0f || p.y < pc.dMinY - 0.8f || std::fabs(p.x) > pc.dMaxX + 0.3f) continue;
    float d = Engine::Vector2::Distance(p, ship);
    if (d < nearest) {
      nearest = d;
      pickup = &p;
    }
  }
  if (pickup) return *pickup;

  // Rocks falling across the field: wait where the level's markers show it safe, as a player
  // reading them would.
  if (const Qelto::InfoMap& wave = LevelRun::Of(GetWorld()).infoMap;
      wave.IsMeteorWave() && !wave.posSafe.empty()) {
    const Engine::Vector3* safest = &wave.posSafe.front();
    for (const Engine::Vector3& p : wave.posSafe)
      if (std::fabs(p.x - ship.x) < std::fabs(safest->x - ship.x)) safest = &p;
    return {safest->x, std::max(safest->y, pc.dMinY + 0.3f)};
  }

  auto isIgnored = [this](const Engine::GameObject* o) {
    return std::any_of(ignored_.begin(), ignored_.end(), [o](const Ignored& i) { return i.object == o; });
  };
  auto inReach = [](const Prey& p) {
    return std::fabs(p.position.x) < kHitBox.x && std::fabs(p.position.y) < kHitBox.y;
  };
  const Prey* best = nullptr;
  float bestScore = 1e9f;
  float bestX = 0.0f;
  for (int pass = 0; pass < 2 && !best; ++pass) {
    for (const Prey& p : prey_) {
      if (!inReach(p) || p.position.y < ship.y + 0.8f || (pass == 0 && isIgnored(p.object))) continue;
      float x =
          std::clamp(p.position.x + p.velocity.x * (p.position.y - ship.y) / kShotSpeed, pc.dMinX, pc.dMaxX);
      float score = std::fabs(x - ship.x) + 0.12f * (p.position.y - ship.y) -
                    (p.object == quarry_ ? 0.7f : 0.0f) - (p.missileBird ? kMissileBirdFirst : 0.0f);
      if (score < bestScore) {
        bestScore = score;
        best = &p;
        bestX = x;
      }
    }
  }
  if (best) {
    if (best->object != quarry_) {
      quarry_ = best->object;
      quarrySince_ = now;
    }
    // Far enough below that its bombs can be seen coming.
    return {bestX, std::clamp(best->position.y - kBelowPrey, pc.dMinY + 0.2f, kHomeY)};
  }
  quarry_ = nullptr;

  // Every enemy in reach is below the ship: it cannot shoot them from there, so it goes back
  // under them, round the flock's side nearest to it rather than through it.
  float lowest = 1e9f;
  float left = 1e9f;
  float right = -1e9f;
  for (const Prey& p : prey_)
    if (inReach(p)) lowest = std::min(lowest, p.position.y);
  if (lowest < 1e9f) {
    Engine::Vector2 below{ship.x, std::max(lowest - 1.5f, pc.dMinY + 0.3f)};
    for (const Prey& p : prey_)
      if (inReach(p) && p.position.y < ship.y + 0.5f && p.position.y > below.y) {
        left = std::min(left, p.position.x);
        right = std::max(right, p.position.x);
      }
    // The margin allows for the formation's sway; the way round leads down at once, so the
    // sway cannot carry the flock back over a ship waiting beside it.
    if (left < 1e9f && ship.x > left - 1.3f && ship.x < right + 1.3f) {
      above_ = ship.y > lowest;
      float goLeft = left - 1.4f;
      float goRight = right + 1.4f;
      bool leftOpen = goLeft > pc.dMinX;
      bool rightOpen = goRight < pc.dMaxX;
      if (leftOpen && (!rightOpen || ship.x - goLeft < goRight - ship.x))
        below.x = goLeft;
      else if (rightOpen)
        below.x = goRight;
      else
        below.x = WidestGap(pc, ship, below.y);  // a flock from wall to wall: through its widest gap
    }
    return below;
  }
  // Nothing in reach: wait under the nearest one that is still coming in.
  float x = 0.0f;
  float far = 1e9f;
  for (const Prey& p : prey_) {
    float d = Engine::Vector2::Distance(p.position, ship);
    if (d < far) {
      far = d;
      x = std::clamp(p.position.x, -3.0f, 3.0f);
    }
  }
  return {x, kHomeY};
}

float Autopilot::WidestGap(const PlayerController& pc, Engine::Vector2 ship, float floor) {
  gapEdges_.clear();
  gapEdges_.push_back(pc.dMinX - kWallEdge);
  gapEdges_.push_back(pc.dMaxX + kWallEdge);
  for (const Prey& p : prey_)
    if (p.position.y < ship.y + 0.5f && p.position.y > floor) gapEdges_.push_back(p.position.x);
  std::sort(gapEdges_.begin(), gapEdges_.end());
  float best = ship.x;
  float widest = 0.0f;
  for (size_t i = 1; i < gapEdges_.size(); ++i)
    if (gapEdges_[i] - gapEdges_[i - 1] > widest) {
      widest = gapEdges_[i] - gapEdges_[i - 1];
      best = 0.5f * (gapEdges_[i] + gapEdges_[i - 1]);
    }
  return best;
}

// A homing missile is slower than the ship but turns at once: the way out is a wide circle
// round the middle of the field at full speed, which its chase cuts inside without closing
// in. The way round is the one that leads away from the nearest missile, kept until they
// are gone.
Engine::Vector2 Autopilot::Orbit(Engine::Vector2 ship) {
  Engine::Vector2 missile = missiles_.front();
  for (Engine::Vector2 m : missiles_)
    if (Engine::Vector2::Distance(m, ship) < Engine::Vector2::Distance(missile, ship)) missile = m;
  Engine::Vector2 out = ship - kOrbitCentre;
  if (out.SqrMagnitude() < 1e-6f) out = {0.0f, -1.0f};
  // The way round that leads away from the nearest missile; turned about only when the way
  // taken leads at one close by.
  const Engine::Vector2 away = ship - missile;
  const float along = -out.y * away.x + out.x * away.y;  // counter-clockwise way, towards away
  const bool closeAhead = away.Magnitude() < kOrbitTurnBack && along * static_cast<float>(orbitSign_) < 0.0f;
  if (orbitSign_ == 0 || closeAhead) orbitSign_ = along >= 0.0f ? 1 : -1;
  const float angle = std::atan2(out.y, out.x) + static_cast<float>(orbitSign_) * kOrbitLead;
  return kOrbitCentre + Engine::Vector2{std::cos(angle), std::sin(angle)} * kOrbitRadius;
}

Engine::Vector2 Autopilot::ChooseTarget(const PlayerController& pc, Engine::Vector2 ship) {
  Engine::Vector2 goal = Goal(pc, ship);
  missiles_.clear();
  for (const Threat* t : near_)
    if (t->homingSpeed > 0.0f) missiles_.push_back(t->position);
  if (missiles_.empty())
    orbitSign_ = 0;
  else
    goal = Orbit(ship);
  const float lowest = pc.LowestY();  // above the ad banner while one shows
  auto clampToField = [&](Engine::Vector2 c) {
    return Engine::Vector2{std::clamp(c.x, pc.dMinX, pc.dMaxX), std::clamp(c.y, lowest, pc.dMaxY)};
  };
  // Nothing can reach it soon: straight for the goal; the way is looked at again next frame.
  const bool threatened = std::any_of(near_.begin(), near_.end(), [ship](const Threat* t) {
    return Engine::Vector2::Distance(t->reachCentre, ship) <= t->reach + kCalmRange + kMaxStep;
  });
  if (!threatened) {
    Engine::Vector2 way = goal - ship;
    float length = way.Magnitude();
    return clampToField(length <= kMaxStep ? goal : ship + way * (kMaxStep / length));
  }

  const bool orbiting = !missiles_.empty();
  auto place = [&](Engine::Vector2 c) {
    // Round a missile the way on the circle is all that counts; else the goal, off the sides.
    if (orbiting) return kOrbitWeight * Engine::Vector2::Distance(c, goal);
    // A ship in a corner has half the ways out: keep off the sides and the bottom, except by
    // the side that is the way back under a flock; and off the top, where the formation's
    // slots are: a ship driven up there finds the flock settling in below it.
    const float side =
        above_ ? 0.0f : std::max(std::max(pc.dMinX + kWallRoom - c.x, c.x - (pc.dMaxX - kWallRoom)), 0.0f);
    const float floor = std::max(lowest + kFloorRoom - c.y, 0.0f);
    const float top = std::max(c.y - kCeiling, 0.0f);
    return 0.6f * std::fabs(c.x - goal.x) + 0.6f * std::fabs(c.y - goal.y) +
           kWallWeight * (side + floor + top);
  };

  // Every place weighed below, and their dangers all at once: far points along each heading
  // (is there a way out beyond the next step?), standing still, then each step along each.
  const auto& headings = Headings();
  constexpr size_t kFar = std::size(kAheadSteps);
  constexpr float kSteps[] = {kMaxStep * 0.3f, kMaxStep * 0.65f, kMaxStep};
  constexpr size_t kStill = kDirections * kFar, kPlaces = kStill + 1 + std::size(kSteps) * kDirections;
  std::array<Engine::Vector2, kPlaces> places;
  std::array<float, kPlaces> dangers;
  for (size_t i = 0; i < kDirections; ++i)
    for (size_t j = 0; j < kFar; ++j)
      places[i * kFar + j] = clampToField(ship + headings[i] * kAheadSteps[j]);
  places[kStill] = clampToField(ship);
  for (size_t s = 0; s < std::size(kSteps); ++s)
    for (size_t i = 0; i < kDirections; ++i)
      places[kStill + 1 + s * kDirections + i] = clampToField(ship + headings[i] * kSteps[s]);
  Dangers(places, dangers);

  float ahead[kDirections];
  escape_ = 1e30f;
  for (size_t i = 0; i < kDirections; ++i) {
    float worstOnWay = 0.0f;
    ahead[i] = 1e30f;
    for (size_t j = 0; j < kFar; ++j) {
      const float here = dangers[i * kFar + j];
      if (kAheadSteps[j] <= kEscapeReach) escape_ = std::min(escape_, here);
      worstOnWay = std::max(worstOnWay, here);
      ahead[i] = std::min(ahead[i], here + 0.5f * worstOnWay + place(places[i * kFar + j]));
    }
  }

  Engine::Vector2 chosen = ship;
  float chosenCost = 1e30f;
  auto consider = [&](size_t k, float lookAhead) {
    const float cost = dangers[k] + place(places[k]) + kLookAheadWeight * lookAhead;
    if (cost < chosenCost) {
      chosenCost = cost;
      chosen = places[k];
    }
  };
  // Standing still keeps every way open, a frame later: the best of them after one more frame
  // where it stands.
  consider(kStill, *std::min_element(std::begin(ahead), std::end(ahead)) + Danger(ship));
  for (size_t s = 0; s < std::size(kSteps); ++s)
    for (size_t i = 0; i < kDirections; ++i) consider(kStill + 1 + s * kDirections + i, ahead[i]);
  return chosen;
}
