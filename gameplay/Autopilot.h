#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/engine/Replay.h"

namespace Engine {
class Collider;
class GameObject;
class UIButton;
}  // namespace Engine

// A pilot that plays through the player's own input path: it presses the mouse on the ship,
// drags it with the finger's relative motion, lets go (slow motion) now and then while the
// field is calm, and fires a rocket with the HUD button when the screen is crowded. Each frame
// it reads the colliders on the field: enemy shots, bombs and bodies are threats whose motion
// it follows from frame to frame; pickups are worth a detour; the lowest enemy in line is the
// one to sit under. It never touches game state except through the input it feeds.
class Autopilot : public Engine::Component {
 public:
  struct Stats {
    int levelsWon = 0;  // times the level state became NEXTLEVEL
    int deaths = 0;     // hits that cost a life
    int rockets = 0;    // rocket button clicks
    int slowMotions = 0;
    int menuClicks = 0;
    uint64_t framesFlown = 0;  // frames with the ship held
  };

  // The feed to give input through; without one the pilot makes its own.
  Engine::InputFeed* feed = nullptr;
  // Buttons it clicks when they show outside play (retry, continue, next); none: it waits.
  std::vector<std::string> menuButtons;
  // Seed of the pilot's own draws (when to let go); the game's generator is never used.
  uint64_t seed = 1;

  const Stats& GetStats() const { return stats_; }

  ~Autopilot() override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Threat {
    Engine::Vector2 position;
    Engine::Vector2 velocity;
    Engine::Vector2 halfSize;  // a box in its own frame (circles: radius, radius)
    float angle = 0.0f;        // degrees
    bool circle = true;
    float homingSpeed = 0.0f;  // a missile that turns towards the ship: its speed, else 0
  };
  struct Track {
    Engine::Vector2 position;
    Engine::Vector2 velocity;
    uint64_t frame = 0;
    double moved = 0.0;  // game time it last changed place: physics steps skip frames
  };
  enum class RocketStep { None, Released, Pressed, Clicked };

  void Sense();
  float Danger(Engine::Vector2 at) const;
  Engine::Vector2 ChooseTarget(Engine::Vector2 ship) const;
  void FlyMenus();
  void Grab(Engine::Vector2 shipPosition);
  void LetGo();
  bool StepRocket();
  void Count();
  uint32_t Draw();
  Engine::Vector2 Screen(Engine::Vector2 world) const;
  Engine::Vector2 ButtonScreen(const Engine::UIButton& button) const;

  std::unique_ptr<Engine::InputFeed> ownFeed_;
  std::vector<Threat> threats_;
  std::vector<Engine::Vector2> pickups_;
  std::vector<Engine::Vector2> enemies_;
  std::vector<Engine::Collider*> found_;
  std::unordered_map<const Engine::GameObject*, Track> tracks_;
  Stats stats_;
  Engine::Vector2 pointer_;  // world point of the held mouse
  Engine::Vector2 offset_;   // ship minus pointer, read the frame after the press
  bool holding_ = false;
  bool offsetKnown_ = false;
  RocketStep rocketStep_ = RocketStep::None;
  double stepTime_ = 0.0;        // real time of the last rocket step or menu click
  double releasedUntil_ = -1.0;  // real time a chosen slow motion ends
  double nextSlowMotion_ = 0.0;  // earliest real time for the next one
  int lastState_ = -1;
  int lastHealth_ = -1;
  uint64_t rng_ = 0;
};
