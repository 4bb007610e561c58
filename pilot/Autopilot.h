#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/engine/Replay.h"

namespace Engine {
class Collider;
class GameObject;
class UIButton;
}  // namespace Engine

class BulletEnemy12;
class PlayerController;

// A pilot that plays through the player's own input path: it presses the mouse on the ship,
// drags it with the finger's relative motion, lets go (slow motion) now and then while the
// field is calm, and fires a rocket with the HUD button when a hit is otherwise certain or the
// screen is crowded. Each frame it reads the colliders on the field: enemy shots, bombs,
// missiles, meteors and bodies are threats whose motion it follows from frame to frame;
// pickups are worth a detour; with nothing to dodge it hunts the enemies still on the field,
// one at a time. It never touches game state except through the input it feeds.
class Autopilot : public Engine::Component {
 public:
  // What a threat is; a death is put down to the threat nearest the ship when it was hit.
  enum class Hazard : uint8_t { Egg, Dropping, BirdShot, Missile, BossShot, Meteor, Ram, Count };
  static constexpr int kHazardCount = static_cast<int>(Hazard::Count);
  // "egg", "dropping", "bird shot", "missile", "boss shot", "meteor", "ram".
  static const char* HazardName(Hazard hazard);

  struct Stats {
    int levelsWon = 0;  // times the level state became NEXTLEVEL
    int deaths = 0;     // hits that cost a life
    int rockets = 0;    // rockets fired with the HUD button
    int slowMotions = 0;
    int menuClicks = 0;
    uint64_t framesFlown = 0;                  // frames with the ship held
    std::array<int, kHazardCount> deathsBy{};  // deaths by the kind of threat that caused them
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
  static constexpr size_t kHorizons = 7;
  static constexpr size_t kAheadRoom = 8;
  static constexpr size_t kSenseRoom = 512;  // shots, pickups and birds it sees at once

  struct Threat {
    Engine::Vector2 position;
    Engine::Vector2 velocity;
    Engine::Vector2 halfSize;  // a box in its own frame (circles: radius, radius)
    float angle = 0.0f;        // degrees
    bool circle = true;
    float homingSpeed = 0.0f;  // a missile that turns towards the ship: its speed, else 0
    Hazard hazard = Hazard::Ram;
    // Where it will be at each look-ahead time, and a circle holding all its danger.
    // Apart by coordinate, for four at a time; the last of kAheadRoom repeats the last place.
    alignas(16) std::array<float, kAheadRoom> aheadX;
    alignas(16) std::array<float, kAheadRoom> aheadY;
    Engine::Vector2 reachCentre;
    float reach = 0.0f;
    float outer2 = 0.0f;             // squared centre distance beyond which it costs nothing
    float cosA = 1.0f, sinA = 0.0f;  // a box's turn back into its own frame
  };
  // An enemy the ship can shoot down.
  struct Prey {
    const Engine::GameObject* object = nullptr;
    Engine::Vector2 position;
    Engine::Vector2 velocity;
    bool missileBird = false;
  };
  enum class Kind : uint8_t { Nothing, Pickup, Threat, Prey };
  struct Track {
    Engine::Vector2 position;
    Engine::Vector2 velocity;
    uint64_t frame = 0;
    double moved = 0.0;  // game time it last changed place: physics steps skip frames
    Kind kind = Kind::Threat;
    Hazard hazard = Hazard::Ram;
    const BulletEnemy12* missile = nullptr;
    bool missileBird = false;
  };
  struct Ignored {
    const Engine::GameObject* object;
    double until;
  };
  enum class RocketStep { None, Released, Pressed, Clicked };

  void Sense();
  void Gather(const Engine::GameObject& parent);
  void Classify(const Engine::GameObject& o, const Engine::GameObject* items, Track& track) const;
  void Prepare(Threat& t) const;
  float Danger(Engine::Vector2 at) const;
  // Danger(at[k]) into danger[k], each with the same sums in the same order. Threat by threat
  // over the places, not place by place: the places' sums then run side by side.
  void Dangers(std::span<const Engine::Vector2> at, std::span<float> danger) const;
  void AddLineDanger(const Threat& t, Engine::Vector2 at, float& danger) const;
  Engine::Vector2 Goal(const PlayerController& ship, Engine::Vector2 at);
  // The middle of the widest gap between the birds between the ship and `floor`.
  // The sides count as edges: a bird beyond each, so the way down by a wall is weighed too.
  float WidestGap(const PlayerController& pc, Engine::Vector2 ship, float floor);
  // Whether a rocket should break a deadlock: the ship above every bird it could shoot with no
  // way down, or no kill, score or new wave for a long while.
  bool Stuck(double now);
  Engine::Vector2 Orbit(Engine::Vector2 ship);
  Engine::Vector2 ChooseTarget(const PlayerController& ship, Engine::Vector2 at);
  void NoteDeath(Engine::Vector2 at);
  void FlyMenus();
  void Grab(const PlayerController& ship, Engine::Vector2 shipPosition);
  void LetGo();
  bool StepRocket();
  void Count();
  uint32_t Draw();
  Engine::Vector2 Screen(Engine::Vector2 world) const;
  Engine::Vector2 ButtonScreen(const Engine::UIButton& button) const;
  Engine::Vector2 ButtonWorld(const Engine::UIButton& button) const;

  std::unique_ptr<Engine::InputFeed> ownFeed_;
  std::vector<Threat> threats_;
  std::vector<const Threat*> near_;  // the threats that can reach the ship's next moves
  std::vector<Engine::Vector2> pickups_;
  std::vector<Engine::Vector2> missiles_;  // homing missiles in flight near the ship
  std::vector<Prey> prey_;
  std::vector<float> gapEdges_;  // the x of each bird in the way down, for WidestGap
  std::vector<Engine::Collider*> found_;
  std::vector<Engine::UIButton*> buttons_;  // the menus' buttons, kept from look to look
  // Sorted by object, a flat map: a new object seen costs no allocation once it has grown.
  std::vector<std::pair<const Engine::GameObject*, Track>> tracks_;
  std::vector<Ignored> ignored_;  // prey it could not bring down: left alone for a while
  Stats stats_;
  Engine::Vector2 pointer_;  // world point of the held mouse
  Engine::Vector2 offset_;   // ship minus pointer, read each frame
  bool holding_ = false;
  RocketStep rocketStep_ = RocketStep::None;
  int rocketsBefore_ = 0;                       // the stock when the rocket button was let go, until it drops
  double stepTime_ = 0.0;                       // real time of the last rocket step or menu click
  double releasedUntil_ = -1.0;                 // real time a chosen slow motion ends
  double nextSlowMotion_ = 0.0;                 // earliest real time for the next one
  const Engine::GameObject* quarry_ = nullptr;  // the enemy it is lined up under
  double quarrySince_ = 0.0;                    // game time it chose it
  size_t lastPrey_ = 0;
  float escape_ = 0.0f;       // least danger within a dodge's reach, this frame
  int orbitSign_ = 0;         // which way round missiles: 1 counter-clockwise, -1 clockwise, 0 none
  bool above_ = false;        // this frame's goal: back under a flock it is above
  double aboveSince_ = -1.0;  // game time it found itself above one, -1: it is not
  double progressAt_ = 0.0;   // game time of the last kill, score or new wave
  int lastScore_ = -1;
  int lastWave_ = -1;
  size_t lastPreyCount_ = 0;
  int lastState_ = -1;
  int lastHealth_ = -1;
  uint64_t rng_ = 0;
};
