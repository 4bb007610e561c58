#include "gameplay/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "enemies/BulletEnemy12.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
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
constexpr float kCrowdedShots = 28;  // shots on screen that call for a rocket
constexpr float kCrowdedNear = 10;   // or this many within kNearRadius
constexpr float kNearRadius = 2.2f;
constexpr float kTrappedDanger = 400.0f;  // no candidate is safer than this: fire
constexpr float kRocketCalm = 20.0f;      // most danger under which the ship may stand for the tap
constexpr double kRocketStepTime = 0.06;  // real seconds between the rocket's taps
constexpr double kRocketWait = 0.35;      // the button acts 0.2 s after its press
constexpr double kMenuWait = 1.0;
constexpr double kFirstSlowMotion = 4.0;  // real seconds of flying before the first one
constexpr Engine::Vector2 kRocketAnchor{2.4f, -4.8f};
constexpr Engine::Vector2 kFieldHalf{3.8f, 6.6f};
constexpr float kEscapeRange = 2.4f;      // how far ahead each heading is looked along
constexpr float kLookAheadWeight = 1.0f;  // a heading's way out against the next step's cost
constexpr double kStillAfter = 0.1;       // game seconds without a change of place: it has stopped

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

// This world's in-level screen and ship. The class-wide Instance fields are not used: after an
// earlier world of the same process they may still name its objects.
GamePlayManager* Level() {
  GameManager* game = GameManager::Registered();
  return game ? dynamic_cast<GamePlayManager*>(game->gamePlayManager) : nullptr;
}

PlayerController* Ship() {
  GamePlayManager* level = Level();
  return level ? dynamic_cast<PlayerController*>(level->ship) : nullptr;
}

// Eggs, droppings and the shots that fall like pickups hurt the ship: dodge them.
bool HarmfulItem(const Engine::GameObject& o) {
  const Item* item = o.GetComponentInParent<Item>();
  return item && Item::Harmful(item->typeItem);
}

float Cost(float distance) {
  if (distance <= 0.0f) return 1000.0f + 200.0f * -distance;
  return 60.0f * std::exp(-distance / 0.22f);
}

}  // namespace

Autopilot::~Autopilot() = default;

void Autopilot::Awake() {
  if (!feed) {
    ownFeed_ = std::make_unique<Engine::InputFeed>(GetWorld());
    feed = ownFeed_.get();
  }
  rng_ = seed * 0x9E3779B97F4A7C15ull + 1;
  nextSlowMotion_ = GetWorld().UnscaledTime() + kFirstSlowMotion;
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

void Autopilot::Count() {
  int state = static_cast<int>(GamePlayManager::state);
  if (state != lastState_ && GamePlayManager::state == StateGame::NEXTLEVEL) ++stats_.levelsWon;
  lastState_ = state;
  if (GamePlayManager* g = Level()) {
    if (lastHealth_ >= 0 && g->health < lastHealth_) ++stats_.deaths;
    lastHealth_ = g->health;
  }
}

void Autopilot::Update() {
  Count();
  PlayerController* ship = Ship();
  bool playing = ship && GamePlayManager::state == StateGame::PLAY && ship->gameObject->ActiveInHierarchy() &&
                 !ship->IsDie();
  if (!playing) {
    if (holding_) LetGo();
    rocketStep_ = RocketStep::None;
    tracks_.clear();
    FlyMenus();
    return;
  }
  Sense();
  if (StepRocket()) return;

  const double now = GetWorld().UnscaledTime();
  const Engine::Vector2 shipAt(ship->transform->Position());
  if (!holding_) {
    // A chosen slow motion lasts while nothing comes near.
    if (now < releasedUntil_ && Danger(shipAt) < 5.0f) return;
    Grab(shipAt);
    return;
  }
  ++stats_.framesFlown;
  if (!offsetKnown_) {
    offset_ = shipAt - pointer_;
    offsetKnown_ = true;
  }

  const int rockets = Level() ? Level()->rocket : 0;
  int near = 0;
  for (const Threat& t : threats_)
    if (Engine::Vector2::Distance(t.position, shipAt) < kNearRadius) ++near;
  Engine::Vector2 target = ChooseTarget(shipAt);
  const bool trapped = Danger(target) > kTrappedDanger;
  // The finger leaves the ship for the whole tap: only while nothing reaches it meanwhile.
  const bool crowded = threats_.size() >= kCrowdedShots || near >= kCrowdedNear;
  if (rockets > 0 && ((crowded && Danger(shipAt) < kRocketCalm) || trapped)) {
    LetGo();
    rocketStep_ = RocketStep::Released;
    stepTime_ = now;
    return;
  }
  // Now and then, with nothing close, lift the finger for a moment of slow motion.
  if (now >= nextSlowMotion_ && Danger(shipAt) < 0.5f && near == 0) {
    nextSlowMotion_ = now + 6.0 + Draw() % 600 / 100.0;
    releasedUntil_ = now + 0.4 + Draw() % 60 / 100.0;
    ++stats_.slowMotions;
    LetGo();
    return;
  }
  pointer_ = target - offset_;
  feed->Move(Screen(pointer_));
}

void Autopilot::Grab(Engine::Vector2 shipPosition) {
  pointer_ = shipPosition;
  offsetKnown_ = false;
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
  PlayerController* ship = Ship();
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
      ++stats_.rockets;
      rocketStep_ = RocketStep::Clicked;
      stepTime_ = now;
      return true;
    case RocketStep::Clicked:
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
  std::vector<Engine::UIButton*> buttons;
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

void Autopilot::Sense() {
  threats_.clear();
  pickups_.clear();
  enemies_.clear();
  auto* physics = GetWorld().GetSystem<Engine::PhysicsSystem>();
  if (!physics) return;
  physics->OverlapBox({0, 0}, kFieldHalf * 2.0f, 0.0f, Engine::kAllLayers, found_);
  GamePlayManager* level = Level();
  const Engine::GameObject* items = level && level->gamePlay ? level->gamePlay->trnItems : nullptr;
  const uint64_t frame = GetWorld().FrameCount();
  const double now = GetWorld().Time();
  for (Engine::Collider* c : found_) {
    const Engine::GameObject& o = *c->gameObject;
    if (!c->Enabled() || !o.ActiveInHierarchy() || Harmless(o)) continue;
    if (o.layer == 8 || o.layer == 9) continue;  // the ship's side: its shots, pet and shield
    const Engine::Transform& tr = o.transform;
    const Engine::ColliderDef& def = c->Def();
    Engine::Vector2 scale = tr.LossyScale();
    Engine::Vector2 centre = tr.TransformPoint(def.offset);
    if (Under(&o, items) && !HarmfulItem(o)) {
      pickups_.push_back(centre);
      continue;
    }
    Threat t;
    t.position = centre;
    t.angle = tr.Rotation() + def.angle;
    switch (def.shape) {
      case Engine::ColliderShape::Circle: {
        float r = def.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
        t.halfSize = {r, r};
        break;
      }
      case Engine::ColliderShape::Box:
        t.circle = false;
        t.halfSize = {std::fabs(def.size.x * scale.x) / 2, std::fabs(def.size.y * scale.y) / 2};
        break;
      case Engine::ColliderShape::Polygon: {
        float r = 0.0f;
        for (Engine::Vector2 p : def.points) r = std::max(r, p.Magnitude());
        r *= std::max(std::fabs(scale.x), std::fabs(scale.y));
        t.halfSize = {r, r};
        break;
      }
    }
    auto [it, fresh] = tracks_.try_emplace(&o, Track{centre, {}, frame, now});
    Track& track = it->second;
    if (!fresh && track.frame + 1 == frame) {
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
    t.velocity = track.velocity;
    if (const BulletEnemy12* missile = o.GetComponentInParent<BulletEnemy12>(); missile && missile->isMove)
      t.homingSpeed = missile->MissileSpeed;
    if (o.tag == "Enemy") enemies_.push_back(centre);
    threats_.push_back(t);
  }
  std::erase_if(tracks_, [frame](const auto& entry) { return entry.second.frame != frame; });
}

float Autopilot::Danger(Engine::Vector2 at) const {
  float danger = 0.0f;
  for (const Threat& t : threats_) {
    // Far and slow threats cannot reach within the horizon.
    float reach = std::max(t.velocity.Magnitude(), t.homingSpeed) * 0.7f +
                  std::max(t.halfSize.x, t.halfSize.y) + kShipRadius + 1.2f;
    if (Engine::Vector2::Distance(t.position, at) > reach) continue;
    for (size_t i = 0; i < std::size(kHorizon); ++i) {
      Engine::Vector2 p = t.position + t.velocity * kHorizon[i];
      float d;
      if (t.homingSpeed > 0.0f) {
        // It may keep its line or turn straight at us: the nearer of the two.
        float straight = Engine::Vector2::Distance(p, at);
        float chasing = Engine::Vector2::Distance(t.position, at) - t.homingSpeed * kHorizon[i];
        d = std::min(straight, chasing) - t.halfSize.x;
      } else if (t.circle) {
        d = Engine::Vector2::Distance(p, at) - t.halfSize.x;
      } else {
        Engine::Vector2 local = Engine::Rotate(at - p, -t.angle);
        float dx = std::max(std::fabs(local.x) - t.halfSize.x, 0.0f);
        float dy = std::max(std::fabs(local.y) - t.halfSize.y, 0.0f);
        d = std::sqrt(dx * dx + dy * dy);
      }
      danger += kHorizonWeight[i] * Cost(d - kShipRadius);
    }
  }
  return danger;
}

Engine::Vector2 Autopilot::ChooseTarget(Engine::Vector2 ship) const {
  const PlayerController& pc = *Ship();
  // Where to be when nothing threatens: under the enemy nearest in line, or on a pickup.
  float goalX = 0.0f;
  float best = 1e9f;
  float lowest = 1e9f;
  for (Engine::Vector2 e : enemies_) {
    lowest = std::min(lowest, e.y);
    if (e.y < ship.y + 1.0f) continue;
    float d = std::fabs(e.x - ship.x) + 0.1f * (e.y - ship.y);
    if (d < best) {
      best = d;
      goalX = e.x;
    }
  }
  // Every enemy below the ship: it cannot shoot them from there, so it goes back under them,
  // round the flock's side nearest to it rather than through it.
  bool underneath = best < 1e9f || enemies_.empty();
  Engine::Vector2 below{ship.x, std::max(lowest - 1.5f, pc.dMinY + 0.3f)};
  if (!underneath) {
    float left = 1e9f;
    float right = -1e9f;
    for (Engine::Vector2 e : enemies_)
      if (e.y < ship.y + 0.5f && e.y > below.y) {
        left = std::min(left, e.x);
        right = std::max(right, e.x);
      }
    // The margin allows for the formation's sway; the way round leads down at once, so the
    // sway cannot carry the flock back over a ship waiting beside it.
    if (left < 1e9f && ship.x > left - 1.3f && ship.x < right + 1.3f) {
      float goLeft = left - 1.4f;
      float goRight = right + 1.4f;
      bool leftOpen = goLeft > pc.dMinX;
      bool rightOpen = goRight < pc.dMaxX;
      if (leftOpen && (!rightOpen || ship.x - goLeft < goRight - ship.x))
        below.x = goLeft;
      else if (rightOpen)
        below.x = goRight;
    }
  }
  const Engine::Vector2* pickup = nullptr;
  float nearest = 1e9f;
  for (const Engine::Vector2& p : pickups_) {
    if (p.y > 3.0f || p.y < pc.dMinY - 0.8f) continue;
    float d = Engine::Vector2::Distance(p, ship);
    if (d < nearest) {
      nearest = d;
      pickup = &p;
    }
  }
  const bool missiles =
      std::any_of(threats_.begin(), threats_.end(), [](const Threat& t) { return t.homingSpeed > 0.0f; });

  auto clampToField = [&](Engine::Vector2 c) {
    return Engine::Vector2{std::clamp(c.x, pc.dMinX, pc.dMaxX), std::clamp(c.y, pc.dMinY, pc.dMaxY)};
  };
  auto place = [&](Engine::Vector2 c) {
    float cost = 0.0f;
    if (pickup) {
      cost += 1.5f * Engine::Vector2::Distance(c, *pickup);
    } else if (underneath) {
      cost += 0.6f * std::fabs(c.x - goalX) + 0.4f * std::fabs(c.y - kHomeY);
    } else {
      cost += 1.2f * Engine::Vector2::Distance(c, below);
    }
    if (Engine::Vector2::Distance(c, kRocketAnchor) < 0.8f) cost += 3.0f;  // a press there is no grab
    cost += 0.5f * std::max(std::fabs(c.x) - 3.0f, 0.0f);
    // A missile corners a ship against the edges: keep room to run round it.
    if (missiles)
      cost += 6.0f * (std::max(std::fabs(c.x) - 2.4f, 0.0f) + std::max(pc.dMinY + 1.2f - c.y, 0.0f));
    return cost;
  };

  // Far points along each heading: is there a way out beyond the next step?
  constexpr int kDirections = 16;
  float ahead[kDirections];
  for (int i = 0; i < kDirections; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / kDirections;
    Engine::Vector2 dir{std::cos(a), std::sin(a)};
    float worstOnWay = 0.0f;
    ahead[i] = 1e30f;
    for (float distance = 0.3f; distance <= kEscapeRange + 1e-3f; distance += 0.3f) {
      Engine::Vector2 c = clampToField(ship + dir * distance);
      float here = Danger(c);
      worstOnWay = std::max(worstOnWay, here);
      ahead[i] = std::min(ahead[i], here + 0.5f * worstOnWay + place(c));
    }
  }

  Engine::Vector2 chosen = ship;
  float chosenCost = 1e30f;
  auto consider = [&](Engine::Vector2 c, float lookAhead) {
    c = clampToField(c);
    float cost = Danger(c) + place(c) + kLookAheadWeight * lookAhead;
    if (cost < chosenCost) {
      chosenCost = cost;
      chosen = c;
    }
  };
  consider(ship, Danger(ship) + place(ship));
  for (float step : {kMaxStep * 0.3f, kMaxStep * 0.65f, kMaxStep})
    for (int i = 0; i < kDirections; ++i) {
      float a = 6.2831853f * static_cast<float>(i) / kDirections;
      consider(ship + Engine::Vector2{std::cos(a), std::sin(a)} * step, ahead[i]);
    }
  return chosen;
}
