/*
 * Builds simple enemies, meteors and bosses and registers them with the world as templates under
 * their kind names. Each factory makes a root object that carries the behaviour, with a child body
 * for the sprite and the trigger collider. The loader's messages, or SetPath for path waves, reset
 * the health and start the movement; a hit that uses the health up starts a timed death that ends
 * by switching the root off. LevelRun is the shared state: the components read the play state and
 * the wave's settings from it, and set isDone once a path bird sets off or a dead boss is hidden.
 */
#include "tests/support/BasicEnemyTemplates.h"

#include <algorithm>

#include "enemies/LoadMap.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/TypeBoss.h"
#include "gameplay/TypeEnemy.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/MessageNames.h"

namespace {

using Qelto::InfoEnemy;

using Qelto::kTypeBossNames;
using Qelto::kTypeEnemyNames;

constexpr float kDeathTime = 0.3f;       // an enemy stays 0.3 s after the killing hit
constexpr float kMeteorStep = 0.02f;     // a meteor moves every 0.02 s of game time
constexpr float kMeteorOutY = -7.0f;     // below the screen
constexpr float kMeteorRestTime = 2.0f;  // a finished meteor still counts as present
constexpr float kRocketDamage = 7.0f;    // the rocket blast's damage, which breaks any meteor
constexpr float kRocketMeteorDamage = 100.0f;
constexpr float kBossHealth = 300.0f;
constexpr float kBossDeathTime = 2.0f;
// Seconds a bird takes from the end of its path to its place in the grid.
constexpr float kSlotTime = 1.0f;

// Hides the object on the Disable event, as every pooled level object does.
void HideOnDisable(Engine::Component& self) {
  // The callback keeps a reference to the component, so the registration must not outlive it.
  Qelto::EventDispatcher::Instance(self.GetWorld())
      .RegisterListener(
          Qelto::EventID::Disable,
          [&self](const std::any&) { Qelto::Extensions::HideObject(*self.transform); }, self.gameObject);
}

bool PlayingNow(Engine::World& world) { return LevelRun::Of(world).state == StateGame::PLAY; }

// A bird: flies its entry curve or path, takes hits, switches itself off 0.3 s after dying.
class BasicEnemy : public Engine::Component, public PathEnemy {
 public:
  explicit BasicEnemy(float lifetime) : lifetime_(lifetime) {
    Handle(Qelto::Message::InitEnemy, [this](const EnemyEntry& entry) { Enter(entry); });
    Handle(Qelto::Message::SetBonus, [this](TypeBullet t) { idBonus = t; });
    Handle(Qelto::Message::OnHit, [this](float damage) { OnHit(damage); });
  }

  float Health = 10.0f;
  float MaxHealth = 10.0f;
  TypeBullet idBonus = TypeBullet::None;
  bool isDie = false;

  void SetPath(const std::string& pathName, const InfoEnemy& cell, float speed, bool rotation) override {
    isDie = false;
    MaxHealth = Health = static_cast<float>(cell.Health);
    StartRoutine(FollowPath(pathName, cell, speed, rotation));
  }

 protected:
  void Awake() override { HideOnDisable(*this); }
  void OnEnable() override { isDie = false; }
  // The object is pooled, so nothing may run on into its next use: a leftover Expire timer would
  // kill the next enemy early, and a leftover wait in Die would switch it off.
  void OnDisable() override {
    StopAllRoutines();
    CancelInvoke();
    if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Kill(*gameObject);
    if (auto* follower = gameObject->GetComponent<Engine::PathFollower>()) follower->Stop();
  }

 private:
  void Enter(const EnemyEntry& entry) {
    isDie = false;
    MaxHealth = Health = static_cast<float>(entry.info.Health);
    std::vector<Engine::Vector2> points;
    const std::span<const Engine::Vector3> path = entry.path.Points();
    // Point 0 is left out, so the tween gets only the points still to reach: a path of 4 points
    // gives 3 targets.
    for (size_t i = 1; i < path.size(); ++i) points.push_back(path[i]);
    // The time grows with both factors: an entry time of 1.5 and a Speed of 2 give 6 s. The floor
    // of 0.01 s keeps a zero in either from giving an empty duration.
    if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>())
      tweens->LocalPath(
          *gameObject, points,
          {.duration = std::max(0.01f, 2.0f * entry.time * entry.info.Speed), .ease = Engine::Ease::Linear});
    ExpireLater();
  }

  // The name and the cell are taken by value because the routine goes on after its caller has
  // returned, when references could dangle.
  Engine::Routine FollowPath(std::string pathName, InfoEnemy cell, float speed, bool rotation) {
    const LevelRun& run = LevelRun::Of(GetWorld());
    // The place is worked out before the delay, so later changes to the run's distance do not move
    // it.
    const Engine::Vector3 slot = LoadMap::GridToVector(run, cell.dx, cell.dy, run.distance);
    co_await Engine::Wait(cell.Delay);
    transform->localScale = Engine::Vector3::One();
    // The follower must be on the same object; the enemy template adds it next to this component.
    auto* follower = gameObject->GetComponent<Engine::PathFollower>();
    const bool loop = LevelRun::Of(GetWorld()).infoMap.Loop;
    follower->Follow(pathName, speed, loop, rotation, [this, slot] {
      if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>())
        tweens->LocalMove(*gameObject, slot, {.duration = kSlotTime});
    });
    // Set as soon as the bird starts along its path, not when it reaches its slot.
    LevelRun::Of(GetWorld()).isDone = true;
    ExpireLater();
  }

  // Expiry is a hit for all the health left when the timer fires, so it takes the same way out as
  // a shot, and does nothing to a bird already dying. A lifetime of 0 or less sets no timer.
  void ExpireLater() {
    if (lifetime_ > 0.0f) Invoke("Expire", lifetime_, [this] { OnHit(Health); });
  }

  // With Health 10, hits of 4 leave 6, then 2, and the third brings it to 0 and starts Die. The
  // bird stays active for a moment after that, so isDie keeps further hits from starting a second
  // Die.
  void OnHit(float damage) {
    if (isDie) return;
    Health -= damage;
    if (Health > 0.0f) return;
    Health = 0.0f;
    isDie = true;
    StartRoutine(Die());
  }

  Engine::Routine Die() {
    if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Kill(*gameObject);
    co_await Engine::Wait(kDeathTime);
    gameObject->SetActive(false);
  }

  float lifetime_;
};

// A rock of a meteor wave: falls along the wave's direction, breaks when shot (score by
// kind), and rests switched on for 2 s before it returns to the pool.
class BasicMeteor : public Engine::Component {
 public:
  BasicMeteor() {
    Handle(Qelto::Message::InitMeteor, [this](const InfoEnemy& cell) { Init(cell); });
    Handle(Qelto::Message::SetBonus, [this](TypeBullet t) { idBonus = t; });
    Handle(Qelto::Message::OnHit, [this](float damage) { OnHit(damage); });
  }

  // The visible child, set by the template; it may be null, and each use checks for that.
  Engine::GameObject* goBody = nullptr;
  float speed = 1.0f;
  TypeBullet idBonus = TypeBullet::None;
  // 0 means broken, and is also the value before Init, so hits are ignored until the loader has
  // set the meteor up.
  float HP = 0.0f;
  int id = 0;
  Engine::Vector3 arrow;

 protected:
  void Awake() override { HideOnDisable(*this); }
  void OnDisable() override {
    StopAllRoutines();
    CancelInvoke();
  }

 private:
  void Init(const InfoEnemy& cell) {
    const int direction = LevelRun::Of(GetWorld()).infoMap.idThienThach;
    Engine::Vector3 way = direction == 1   ? Engine::Vector3{0, -1, 0}
                          : direction == 2 ? Engine::Vector3{-3, -6.4f, 0}
                                           : Engine::Vector3{3, -6.4f, 0};
    // Scaled to length 1 so that slanted waves fall no faster than straight ones: (-3, -6.4) has
    // length about 7.07 and becomes about (-0.42, -0.91).
    arrow = way / way.Magnitude();
    if (goBody) goBody->SetActive(true);
    id = static_cast<int>(cell.Type);
    speed = LevelRun::Of(GetWorld()).infoMap.Speed;
    HP = static_cast<float>(cell.Health);
    // A second Init without this would leave two timers running and double the speed.
    CancelInvoke("Step");
    InvokeRepeating("Step", 0.0f, kMeteorStep, [this] { Step(); });
  }

  // A step moves 0.1 * speed, so speed 1 gives 5 units a second at 50 steps a second. Outside PLAY
  // the meteor stands still, but the check for the lower edge still runs.
  void Step() {
    if (PlayingNow(GetWorld())) transform->localPosition += arrow * (0.1f * speed);
    if (transform->Position().y <= kMeteorOutY) Finish();
  }

  void OnHit(float damage) {
    if (HP == 0.0f) return;
    // The rocket is known only by its exact damage: with HP 40, a hit of 7 counts as 100 and
    // breaks the meteor, while a hit of 6 leaves 34.
    HP -= damage == kRocketDamage ? kRocketMeteorDamage : damage;
    if (HP > 0.0f) return;
    HP = 0.0f;
    // Only a shot meteor scores, since one that falls out goes straight to Finish. A kind with
    // value 5 passes 8.
    if (GamePlayManager* level = GamePlayManager::Instance(GetWorld())) level->SetScore(id + 3);
    Finish();
  }

  // Hides the body at once but leaves the root active, because Rest runs on it. Stopping the
  // routines first means that a second Finish restarts the wait instead of adding another.
  void Finish() {
    CancelInvoke("Step");
    if (goBody) goBody->SetActive(false);
    StopAllRoutines();
    StartRoutine(Rest());
  }

  Engine::Routine Rest() {
    co_await Engine::Wait(kMeteorRestTime);
    // Puts the body back on the root's origin for the next use; this comes before the switch-off,
    // which stops this routine through OnDisable.
    if (goBody) goBody->transform.localPosition = {};
    gameObject->SetActive(false);
  }
};

// Runs on the game manager, so that it ends even when the boss is hidden meanwhile.
Engine::Routine BossDeath(Engine::GameObject* boss) {
  // The boss is used again after this wait, so the object must be hidden at most, not destroyed,
  // in the meantime.
  co_await Engine::Wait(kBossDeathTime);
  LevelRun::Of(boss->GetWorld()).isDone = true;
  boss->SetActive(false);
}

// A boss: slides in, takes hits, and on death clears the enemy droppings and reports the win.
class BasicBoss : public Engine::Component {
 public:
  explicit BasicBoss(float lifetime) : lifetime_(lifetime) {
    // Unlike birds and meteors, a boss takes no health from the level data: it returns to
    // MaxHealth.
    Handle(Qelto::Message::InitBoss, [this] {
      isDie = false;
      Health = MaxHealth;
    });
    // The lifetime counts from the end of the slide, not from Init.
    Handle(Qelto::Message::MoveDone, [this] {
      if (lifetime_ > 0.0f) Invoke("Expire", lifetime_, [this] { OnHit(Health); });
    });
    Handle(Qelto::Message::OnHit, [this](float damage) { OnHit(damage); });
  }

  float Health = kBossHealth;
  float MaxHealth = kBossHealth;
  bool isDie = false;

 protected:
  void Awake() override { HideOnDisable(*this); }

 private:
  // Health stops at 0, so 5 left and a hit of 8 give 0, not -3. isDie is set before the level is
  // told, so the win is reported once however many hits follow.
  void OnHit(float damage) {
    if (isDie) return;
    Health = std::max(Health - damage, 0.0f);
    if (Health > 0.0f) return;
    isDie = true;
    if (GamePlay* presenter = GamePlay::Instance(GetWorld())) presenter->DisableItemEnemy();
    if (GamePlayManager* level = GamePlayManager::Instance(GetWorld()))
      level->ChangeState(StateGame::NEXTLEVEL);
    GameManager::Instance(GetWorld()).StartRoutine(BossDeath(gameObject));
  }

  float lifetime_;
};

// The tag and the collider sit on the child, while OnHit is handled on the root. One size serves
// both sprite and collider, so what is seen is what can be hit.
Engine::GameObject* Body(Engine::World& world, Engine::GameObject* root, Engine::Color color,
                         Engine::Vector2 size) {
  Engine::GameObject* body = world.CreateObject("Body", root);
  body->tag = "Enemy";
  auto* sprite = body->AddComponent<Engine::SpriteRenderer>("", size);
  sprite->color = color;
  body->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = size, .isTrigger = true});
  return body;
}

}  // namespace

void RegisterBasicEnemyTemplates(Engine::World& world, BasicTemplateOptions options) {
  // With replace set, no name counts as taken and every kind is registered again.
  auto taken = [&](const std::string& name) { return !options.replace && world.HasTemplate(name); };
  for (int i = 0; i < Qelto::kTypeEnemyCount; ++i) {
    const auto kind = static_cast<Qelto::TypeEnemy>(i);
    // An owned copy, which the factories capture by value because they run after this function has
    // returned.
    const std::string name(kTypeEnemyNames[i]);
    if (taken(name)) continue;
    if (Qelto::IsMeteorKind(kind)) {
      world.RegisterTemplate(name, [name](Engine::World& w, Engine::GameObject* parent) {
        Engine::GameObject* root = w.CreateObject(name, parent);
        auto* meteor = root->AddComponent<BasicMeteor>();
        meteor->goBody = Body(w, root, Engine::Color(0x9A7B5C), {0.8f, 0.8f});
        return root;
      });
      continue;
    }
    const float lifetime = options.enemyLifetime;
    // The index is captured for the colour: each kind takes 0x070300 off the first one's, so kind
    // 1 gets 0xF84A6D.
    world.RegisterTemplate(name, [i, name, lifetime](Engine::World& w, Engine::GameObject* parent) {
      Engine::GameObject* root = w.CreateObject(name, parent);
      root->AddComponent<BasicEnemy>(lifetime);
      root->AddComponent<Engine::PathFollower>();
      // Kinds told apart by hue while the real birds are missing.
      Body(w, root, Engine::Color(0xFF4D6D - static_cast<uint32_t>(i) * 0x070300u), {0.6f, 0.5f});
      return root;
    });
  }
  for (int i = 0; i < Qelto::kTypeBossCount; ++i) {
    const std::string name(kTypeBossNames[i]);
    if (taken(name)) continue;
    const float lifetime = options.bossLifetime;
    world.RegisterTemplate(name, [name, lifetime](Engine::World& w, Engine::GameObject* parent) {
      Engine::GameObject* root = w.CreateObject(name, parent);
      root->AddComponent<BasicBoss>(lifetime);
      Body(w, root, Engine::Color(0xFF2E88), {2.4f, 1.6f});
      return root;
    });
  }
}

void UseBasicEnemyTemplates(LoadMap& loader) {
  loader.arrEnemy.assign(std::begin(kTypeEnemyNames), std::end(kTypeEnemyNames));
  // Both lists keep one entry per kind so that the kind's number stays the index. The loop then
  // blanks each name in one of them, leaving it only in the list it belongs to.
  loader.arrThienThach = loader.arrEnemy;
  for (int i = 0; i < Qelto::kTypeEnemyCount; ++i) {
    const bool meteor = Qelto::IsMeteorKind(static_cast<Qelto::TypeEnemy>(i));
    if (meteor)
      loader.arrEnemy[static_cast<size_t>(i)].clear();
    else
      loader.arrThienThach[static_cast<size_t>(i)].clear();
  }
  loader.arrBoss.assign(std::begin(kTypeBossNames), std::end(kTypeBossNames));
}
