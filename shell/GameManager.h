#pragma once
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "shell/GameConfig.h"
#include "shell/Scene.h"

namespace Engine {
class UIImage;
class World;
}  // namespace Engine

class LoadingManager;

// The application object of scene "Game": switches the four screens, keeps the coin balance
// and the sound and music switches (stored at once on every change), holds the run-wide
// choices `level` and `isEndless`, and hosts timed routines that must outlive their starter
// (StartRoutine on the manager: it is never switched off while the scene lives).
class GameManager : public Engine::Component {
 public:
  ~GameManager() override;

  // The screens: the component on each panel's root object, set by the scene assembly.
  Engine::Component* homeManager = nullptr;
  Engine::Component* selectLevelManager = nullptr;
  Engine::Component* gamePlayManager = nullptr;
  Engine::Component* shopManager = nullptr;
  int coin = 0;
  int level = 1;
  bool sound = true;
  bool music = true;
  std::array<std::string, 2> checks{"switch_off", "switch_on"};  // art of a switch: off, on
  GameConfig config;
  LoadingManager* loadManager = nullptr;
  bool isEndless = false;
  bool isDaily = false;  // the endless run is the day's challenge, seeded from the date
  // The in-level screen's wave presenter, shown just before the in-level screen.
  Engine::Component* wavePresenter = nullptr;
  // The game's page in the app store, which RATE and MORE GAMES open: the store's web address
  // and the game's package identifier, "storeHost" and "applicationId" of data/Links.json.
  std::string storeHost = "https://play.google.com";
  std::string applicationId = "com.qelto.nebulaflock";
  static constexpr const char* kStorePagePath = "/store/apps/details?id=";
  std::string StoreUrl() const { return storeHost + kStorePagePath + applicationId; }

  // The launch option ("on" or "off") that turns the developer keys on: --dev.
  static constexpr const char* kDevOption = "dev";
  static bool DevKeys(Engine::World& world);

  Scene scene = Scene::HOME;  // the screen shown now

  // The world's registered manager; without one, a bare manager on a new object "GameManager".
  static GameManager& Instance(Engine::World& world);
  // The world's registered manager or nullptr; never creates one.
  static GameManager* Registered(Engine::World& world);

  // Reads the saved state, applies the switches and opens the home screen. Runs on start.
  void Init();
  // Adds delta to the balance, stores it and posts Coin; a change below 0 does nothing.
  void ChangeCoin(int delta);
  // Flip a switch, show it on `check`, store it and apply it.
  void ChangeSound(Engine::UIImage* check);
  void ChangeMusic(Engine::UIImage* check);
  // Hides all four screens and shows `next`; leaving play clears the level first.
  void ChangeState(Scene next);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LoadLinks();
  void ApplySound() const;
  void ApplyMusic() const;
  void Register();
  void Unregister();
};
