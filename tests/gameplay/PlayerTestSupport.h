#pragma once
// A level's player side on a headless runtime: the ship, its pools, the HUD buttons and the
// level state machine, without the level loader.
#include <memory>
#include <string>
#include <vector>

#include "gameplay/Bullet5.h"
#include "gameplay/BulletManager.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Pet.h"
#include "gameplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UINode.h"
#include "scene/PlayerScene.h"
#include "scene/UiKit.h"
#include "shell/GameManager.h"
#include "shell/MessageNames.h"

namespace playertest {

// Counts the "OnHit" messages an enemy receives and the damage they carry.
class HitRecorder : public Engine::Component {
 public:
  HitRecorder() {
    Handle(Qelto::Message::OnHit, std::function<void(float)>([this](float d) {
             ++hits;
             total += d;
             last = d;
             damages.push_back(d);
           }));
  }
  int hits = 0;
  float total = 0.0f;
  float last = 0.0f;
  std::vector<float> damages;

  int HitsOf(float damage) const {
    int n = 0;
    for (float d : damages) n += d == damage ? 1 : 0;
    return n;
  }
};

struct Level {
  Level() : runtime(Options()) {
    Engine::Log::SetQuiet(true);
    Engine::World& w = world();
    GameManager::Instance(w).config.dataGame.valuePower = {1.0f, 1.0f};
    w.Build([&] {
      playField = w.CreateObject("PlayField");
      Engine::GameObject* canvas = w.CreateObject("Canvas");
      canvas->AddComponent<Engine::UICanvas>();
      btnPause = UiKit::PictureButton(canvas, "btnPause", "icon_pause", {230, 440}, {64, 64});
      btnRocket = UiKit::Button(canvas, "btnRocket", "ROCKET", {210, -360}, {160, 70});
      built = PlayerScene::Build(w, {.playField = playField, .btnRocket = btnRocket, .btnPause = btnPause});
      manager = w.CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
      manager->ship = built.ship;
    });
    w.Frame();
  }

  // The loading screen is over: the ship may play. Full speed unless told otherwise.
  void Alive(float timeScale = 1.0f) {
    ship()->SetDie(false);
    world().SetTimeScale(timeScale);
  }
  // Alive and past the shield of its spawn.
  void Unshielded() {
    Alive();
    world().RunForGameTime(PlayerController::kShieldTime + PlayerController::kShieldAfterLoading + 0.1f);
  }

  Engine::World& world() { return runtime.GetWorld(); }
  Engine::InputSystem& input() { return *world().GetSystem<Engine::InputSystem>(); }
  PlayerController* ship() { return built.ship; }
  Engine::Vector2 Screen(Engine::Vector2 worldPoint) { return input().GetCamera().WorldToScreen(worldPoint); }

  // Mouse press, moves and release at world points, a frame each.
  void Press(Engine::Vector2 at) {
    input().FeedMouseButton(Engine::MouseButton::Left, true, Screen(at));
    world().Frame();
  }
  void MoveTo(Engine::Vector2 at) {
    input().FeedMouseMotion(Screen(at));
    world().Frame();
  }
  void Release(Engine::Vector2 at) {
    input().FeedMouseButton(Engine::MouseButton::Left, false, Screen(at));
    world().Frame();
  }

  // A scene object tagged "Enemy" with a collider, under a parent that records its hits.
  HitRecorder* Enemy(Engine::Vector2 at, Engine::Vector2 size = {0.6f, 0.6f}, bool trigger = true) {
    Engine::GameObject* body = world().CreateObject("EnemyBody");
    body->transform.SetPosition(at);
    auto* recorder = body->AddComponent<HitRecorder>();
    Engine::GameObject* hitBox = world().CreateObject("HitBox", body);
    hitBox->tag = "Enemy";
    hitBox->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = size, .isTrigger = trigger});
    return recorder;
  }

  size_t ActiveChildren(const Engine::GameObject& parent) const {
    size_t n = 0;
    for (size_t i = 0; i < parent.ChildCount(); ++i) n += parent.Child(i)->ActiveSelf() ? 1 : 0;
    return n;
  }

  Engine::Runtime runtime;
  Engine::GameObject* playField = nullptr;
  Engine::UIButton* btnPause = nullptr;
  Engine::UIButton* btnRocket = nullptr;
  PlayerScene::Built built;
  GamePlayManager* manager = nullptr;

 private:
  static Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions options;
    auto store = std::make_unique<Engine::MemoryStore>();
    store->SetInt("power", 1);
    options.store = std::move(store);
    return options;
  }
};

}  // namespace playertest
