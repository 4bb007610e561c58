#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "shell/WorldRegistry.h"

namespace Engine {
class GameObject;
class UIText;
}  // namespace Engine

class GamePlayManager;
class LoadingManager;

// The wave presenter of the in-level screen: the wave banner, the blinking safe and danger
// markers, and the clean-up of enemy droppings when a boss dies. Also the way to the level's
// counters for the panels (Instance->gamePlayManager).
class GamePlay : public Engine::Component {
 public:
  static constexpr float kBannerTime = 3.0f;  // game seconds the banner stays
  static constexpr int kBlinkPhases = 10;     // visible and hidden in turn, starting visible
  static constexpr float kBlinkPhase = 0.3f;
  static constexpr size_t kWaveNameRoom = 64;  // characters of a wave's name kept room for

  // Pickups a boss's death leaves for the player: food, coins and weapon bonuses. Pickup
  // templates carry their kind's name.
  static constexpr std::string_view kKeptPickups[] = {"DuiGa",  "BonusBullet", "Gold",
                                                      "Silver", "ThitGa1",     "ThitGa2"};

  GamePlayManager* gamePlayManager = nullptr;
  Engine::GameObject* trnsSafe = nullptr;
  Engine::GameObject* trnsUnSafe = nullptr;
  std::string imgSafe;    // template of a safe-zone marker
  std::string imgUnSafe;  // template of a danger-zone marker
  LoadingManager* loadingManager = nullptr;
  Engine::GameObject* trnThienThach = nullptr;
  Engine::UIText* txtInfo = nullptr;
  // Under the banner, for as long as it shows: the wave's name.
  Engine::UIText* txtWaveName = nullptr;
  // Where the enemies' drops are placed (the attack scheduler's pickups).
  Engine::GameObject* trnItems = nullptr;

  // This world's one GamePlay, or nullptr.
  static GamePlay* Instance(Engine::World& world) { return Qelto::WorldRegistry::Find<GamePlay>(world); }

  void SetSafe(const std::vector<Engine::Vector3>& positions);
  void SetUnSafe(const std::vector<Engine::Vector3>& positions);
  // Makes the marker pools hold this many of each (at a level's start), switched off.
  void FillMarkers(size_t safe, size_t unsafe);
  // The banner for wave `wave` of the level; `value` (the wave's name) goes under it, not in it.
  void SetInfoWave(const std::string& value, int wave);
  // After a boss's death: removes eggs, droppings, hamburgers and, in the boss wave, the
  // boss's shots in flight; keeps food, coins and weapon bonuses.
  void DisableItemEnemy();

  static std::string BannerText(int wave, int countWave);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetMarkers(Engine::GameObject* parent, const std::string& markerTemplate,
                  const std::vector<Engine::Vector3>& positions);
  bool Loading() const;
  Engine::Routine Blink(Engine::GameObject* marker);
  Engine::Routine ClearBanner();

  // The pickups a boss's death clears, kept from one to the next with room for a full screen.
  static constexpr size_t kClearingRoom = 256;
  std::vector<Engine::GameObject*> clearing_;
};
