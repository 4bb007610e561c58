#pragma once
#include <string_view>

#include "gameplay/LevelRun.h"
#include "gameplay/StateGame.h"
#include "platform/core/Component.h"
#include "shell/TypeBullet.h"
#include "shell/WorldRegistry.h"

namespace Engine {
class UIButton;
class UIImage;
class UIText;
}  // namespace Engine

class GamePlay;
class PlayerShip;
class WaveLoader;

// The in-level screen: the level's state and counters, each shown on its label of the
// head-up display, and what happens when a level is won, lost or paused.
class GamePlayManager : public Engine::Component {
 public:
  static constexpr std::string_view TEXT_SCORE = "Score: ";
  static constexpr std::string_view TEXT_MAP = "Map: ";
  static constexpr std::string_view TEXT_DAILY = "DAILY";
  static constexpr int kManaPerRocket = 25;
  static constexpr float kWinWait = 2.0f;      // game seconds from the win to the ship's flight
  static constexpr float kBossWinWait = 7.0f;  // the same after a boss, whose explosion plays out
  static constexpr float kWinFlight = 0.5f;    // the ship flies to the centre of the field

  GamePlay* gamePlay = nullptr;
  Engine::Component* panelPause = nullptr;
  Engine::Component* panelComplete = nullptr;
  Engine::Component* panelGameOver = nullptr;
  Engine::UIText* txtHealth = nullptr;
  Engine::UIText* txtRocket = nullptr;
  Engine::UIText* txtBullet = nullptr;
  Engine::UIText* txtMana = nullptr;
  Engine::UIText* txtScore = nullptr;
  Engine::UIText* txtMap = nullptr;
  int health = 0;
  int rocket = 0;
  int bullet = 1;
  int mana = 0;
  int score = 0;
  int map = 1;
  TypeBullet typeBullet = TypeBullet::Bullet1;
  // Of this try at the level (reset with the counters): hits the ship took and continues
  // bought, which decide the stars of a win.
  int hitsTaken = 0;
  int continues = 0;
  float playSeconds = 0.0f;  // game time in play, for the level's records

  // Set by the scene assembly: the level loader of this screen, the ship (none until the
  // ship is built: the level then plays without one) and the mana bar beside its label.
  WaveLoader* loadMap = nullptr;
  PlayerShip* ship = nullptr;
  Engine::UIImage* imgMana = nullptr;
  // Levels that endless mode chains through; 0: as many as there are level files.
  int levelCount = 0;

  // This world's one GamePlayManager, or nullptr.
  static GamePlayManager* Instance(Engine::World& world) {
    return Qelto::WorldRegistry::Find<GamePlayManager>(world);
  }

  // The only entry for state changes that carry behaviour (panels, ads, the win, endless).
  void ChangeState(StateGame next);
  // Add v to a counter, with its rule, and refresh its label.
  void SetHealth(int v);
  void SetBullet(int v);
  void SetMana(int v);
  void SetRocket(int v);
  void SetScore(int v);
  // Every counter back to its starting value for a new level; ends with the ship's reset.
  void SetDefault();
  // The pause button: press feedback, then PAUSE.
  void ClickPause(Engine::UIButton& button);
  // The pause panel's resume: PLAY again at the time scale that was in force when play was
  // paused, then the ship's pace for the finger as it is now.
  void ResumePlay();
  // A weapon bonus: the Bullet event's handler.
  void OnBullet(TypeBullet t);

  bool WinRunning() const { return winRunning_; }
  int LevelCount() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  LevelRun& Run() const { return LevelRun::Of(GetWorld()); }
  Engine::Routine Win();
  // Without an interstitial the panel opens at `timeScale`; after one, frozen.
  void OpenPanel(Engine::Component* panel, float timeScale = 1.0f);
  bool LoadingShown() const;
  void FinishWin();
  void ShowCounter(Engine::UIText* label, int& counter, int delta, std::string_view prefix = {});

  bool winRunning_ = false;
  float resumeTimeScale_ = 1.0f;
};
