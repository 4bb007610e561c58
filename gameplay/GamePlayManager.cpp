/*
 * Holds the counters and state of the level being played and acts on each change of state.
 * Pickups, the ship and the panels call the Set methods, which apply a counter's rule and pass the
 * change to ShowCounter; weapon bonuses arrive as Bullet events in OnBullet. ChangeState keeps the
 * state in the world's shared LevelRun and opens panels through OpenPanel, while a win runs from
 * Win to FinishWin under winRunning_. Awake has to run before OnEnable, because SetDefault posts a
 * Bullet event that the listener made in Awake handles.
 */
#include "gameplay/GamePlayManager.h"

#include <algorithm>
#include <string>

#include "ads/AdsPackage.h"
#include "gameplay/GamePlay.h"
#include "gameplay/LevelRun.h"
#include "gameplay/MapData.h"
#include "gameplay/PlayerShip.h"
#include "gameplay/WaveLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "shell/PlaySettings.h"

namespace {

// An interstitial goes in front of the panels on Android, when one is ready.
bool InterstitialReady(Engine::World& world) {
  if (Engine::Services::Of(world).PlatformName() != "android") return false;
  AdsPackage* ads = AdsPackage::Of(world);
  return ads && ads->IsInterstitialAvailable();
}

}  // namespace

void GamePlayManager::Awake() {
  Qelto::WorldRegistry::Of(GetWorld()).Register(this);
  bullet = 1;
  Qelto::EventDispatcher::Instance(GetWorld())
      .RegisterListener(
          Qelto::EventID::Bullet,
          [this](const std::any& payload) {
            // Starts as None, which OnBullet takes as no change of weapon or level, so a payload
            // that leaves it untouched only refreshes the ship and the label.
            TypeBullet t = TypeBullet::None;
            Qelto::PayloadAs(payload, t);
            OnBullet(t);
          },
          gameObject);
  // The loading screen is built after this screen: hand it the loader now, before the first
  // level is entered.
  if (LoadingManager* loading = GameManager::Instance(GetWorld()).loadManager) {
    if (loadMap) loading->loadMap = loadMap;
    loading->onLoadingStarted = [this] { Run().state = StateGame::LOADING; };
    loading->onLoadingFinished = [this] {
      if (ship) ship->SetDie(false);
    };
    loading->onLevelStarted = [this] {
      if (ship) ship->SettlePace();
    };
  }
}

void GamePlayManager::OnDestroy() { Qelto::WorldRegistry::Leave(this); }

// Each showing of the screen is a new try at the level: counters go back to their start and the
// wave presenter is shown at normal time scale.
void GamePlayManager::OnEnable() {
  SetDefault();
  if (gamePlay) Qelto::Extensions::Show(*gamePlay, 1.0f);
  if (panelPause) Qelto::Extensions::Hide(*panelPause);
}

void GamePlayManager::OnDisable() {
  // Clearing the flag makes a ship flight that is still under way end in FinishWin without a
  // panel. The presenter is switched off only while the registry still holds this same one.
  winRunning_ = false;
  if (gamePlay && GamePlay::Instance(GetWorld()) == gamePlay) gamePlay->gameObject->SetActive(false);
}

// The one path by which a counter changes along with its label. With no label the delta is still
// added, so the rules that read the counter work without a display.
void GamePlayManager::ShowCounter(Engine::UIText* label, int& counter, int delta, std::string_view prefix) {
  if (label)
    Qelto::Extensions::ShowText(*this, *label, counter, delta, prefix);
  else
    counter += delta;
}

// --- Counters ---

void GamePlayManager::SetHealth(int v) {
  // A hit counts towards the stars even when health can't drop further: at health 0, a call with
  // -1 raises hitsTaken and leaves health at 0.
  if (v < 0) ++hitsTaken;
  if (health + v < 0) return;
  ShowCounter(txtHealth, health, v);
}

// The level never falls below 1: at 3 with v = -5 the sum is -2, so the delta becomes 1 - 3 = -2
// and the level ends at 1.
void GamePlayManager::SetBullet(int v) { ShowCounter(txtBullet, bullet, bullet + v <= 0 ? 1 - bullet : v); }

void GamePlayManager::SetMana(int v) {
  // A full bar turns into one rocket and the rest carries over: 24 mana plus 5 gives a rocket,
  // then 24 - 25 + 5 = 4. One call grants at most one rocket, however large v is.
  if (mana + v >= kManaPerRocket) {
    SetRocket(1);
    ShowCounter(txtMana, mana, -kManaPerRocket);
  }
  ShowCounter(txtMana, mana, v);
  if (imgMana) imgMana->fillAmount = std::clamp(static_cast<float>(mana) / kManaPerRocket, 0.0f, 1.0f);
}

void GamePlayManager::SetRocket(int v) { ShowCounter(txtRocket, rocket, v); }

void GamePlayManager::SetScore(int v) { ShowCounter(txtScore, score, v, TEXT_SCORE); }

void GamePlayManager::SetDefault() {
  GameManager& manager = GameManager::Instance(GetWorld());
  const DataGame& config = manager.config.dataGame;
  // ShowCounter takes changes, not values, so each reset passes the target minus the present
  // value. Going round SetHealth and SetMana keeps a reset from counting as a hit or granting a
  // rocket.
  ShowCounter(txtHealth, health, PlaySettings::StartingHearts(GetWorld(), config.Health) - health);
  ShowCounter(txtMana, mana, config.Mana - mana);
  if (imgMana) imgMana->fillAmount = std::clamp(static_cast<float>(mana) / kManaPerRocket, 0.0f, 1.0f);
  ShowCounter(txtRocket, rocket, config.Rocket - rocket);
  ShowCounter(txtScore, score, -score, TEXT_SCORE);
  hitsTaken = continues = 0;
  playSeconds = 0.0f;
  // Endless mode shows no level; the daily challenge says it is one in its place.
  if (txtMap) txtMap->gameObject->SetActive(!manager.isEndless || manager.isDaily);
  ShowCounter(txtMap, map, manager.level - map, TEXT_MAP);
  if (txtMap && manager.isDaily) txtMap->SetText(TEXT_DAILY);
  Qelto::EventDispatcher::Instance(GetWorld()).PostEvent(Qelto::EventID::Bullet, TypeBullet::Bullet1);
  // Has to follow the event: OnBullet counts Bullet1 as one level more when Bullet1 is already the
  // weapon, and this brings the level back to 1.
  ShowCounter(txtBullet, bullet, 1 - bullet);
  if (ship)
    ship->OnInit();
  else
    ChangeState(StateGame::PLAY);
}

void GamePlayManager::OnBullet(TypeBullet t) {
  // The same weapon again, or BulletAll, raises the level; Power leaves it to the ship; another
  // weapon replaces the present one and keeps the level reached.
  if (t == TypeBullet::BulletAll || t == typeBullet)
    ++bullet;
  else if (t == TypeBullet::Power) {
    if (ship) ship->SetMaxBullet();
  } else if (t != TypeBullet::None)
    typeBullet = t;
  if (ship) ship->SetBullet();
  ShowCounter(txtBullet, bullet, 0);
}

// --- State ---

int GamePlayManager::LevelCount() const {
  if (levelCount > 0) return levelCount;
  int count = 0;
  while (Engine::Resources::Exists(Qelto::MapResourcePath(count + 1))) ++count;
  // Level files are numbered from 1 and the first gap ends the count: with 1, 2 and 4 present the
  // result is 2.
  return count;
}

// With an interstitial the panel opens from the callback, possibly long after this call has
// returned, so callers set the new state themselves and don't wait for the panel.
void GamePlayManager::OpenPanel(Engine::Component* panel, float timeScale) {
  Engine::World& world = GetWorld();
  if (InterstitialReady(world)) {
    AdsPackage::Of(world)->ShowInterstitial([panel] {
      if (panel) Qelto::Extensions::Show(*panel, 0.0f);
    });
    return;
  }
  if (panel) Qelto::Extensions::Show(*panel, timeScale);
}

bool GamePlayManager::LoadingShown() const {
  GameManager* manager = GameManager::Registered(GetWorld());
  LoadingManager* loading = manager ? manager->loadManager : nullptr;
  // With no manager or no loader nothing counts as loading, so ChangeState lets PLAY through.
  return loading && loading->gameObject->ActiveSelf();
}

// Sets PLAY directly, without ChangeState's test for the loading screen. The ship settles its pace
// last, on top of the restored time scale.
void GamePlayManager::ResumePlay() {
  Run().state = StateGame::PLAY;
  GetWorld().SetTimeScale(resumeTimeScale_);
  if (ship) ship->SettlePace();
}

void GamePlayManager::ChangeState(StateGame next) {
  switch (next) {
    case StateGame::LOADING:
      if (loadMap) loadMap->ResetData();
      for (Engine::Component* panel : {panelPause, panelGameOver, panelComplete})
        if (panel) Qelto::Extensions::Hide(*panel);
      Run().state = StateGame::LOADING;
      return;
    case StateGame::PAUSE:
      // Play stands still behind the pause panel (also while an interstitial shows first);
      // resuming brings back the pace it had.
      if (Run().state != StateGame::PAUSE) resumeTimeScale_ = GetWorld().TimeScale();
      // Comes after the pace is saved. A repeated PAUSE finds the state already set and skips the
      // saving; otherwise it would store 0 and ResumePlay would leave play frozen.
      GetWorld().SetTimeScale(0.0f);
      OpenPanel(panelPause, 0.0f);
      Run().state = StateGame::PAUSE;
      return;
    case StateGame::GAMEOVER:
      OpenPanel(panelGameOver);
      Run().state = StateGame::GAMEOVER;
      return;
    case StateGame::NEXTLEVEL:
      // Endless mode goes straight to the next map with no win sequence or panel. With 10 levels,
      // map 9 chains on, while map 10 falls through to the normal win.
      if (GameManager::Instance(GetWorld()).isEndless && Run().idMap < LevelCount()) {
        if (loadMap) loadMap->NextMap();
        return;
      }
      // A boss's death and the end of its wave both report the win: one sequence is enough.
      if (!winRunning_ && IsActiveAndEnabled()) {
        // Stays set through the wait and the flight, until FinishWin or OnDisable clears it.
        winRunning_ = true;
        StartRoutine(Win());
      }
      return;
    case StateGame::PLAY:
      // Play begins when the loading bar is full, and not before (the ship's reset asks early).
      if (!LoadingShown()) Run().state = next;
      return;
    default:
      Run().state = next;
      return;
  }
}

Engine::Routine GamePlayManager::Win() {
  // An idBoss of -1 means no boss. The state changes only after the wait, so until then play goes
  // on and can still be paused. The panel is due 2.5 game seconds after an ordinary win and 7.5
  // after a boss.
  co_await Engine::Wait(Run().idBoss != -1 ? kBossWinWait : kWinWait);
  Run().state = StateGame::NEXTLEVEL;
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (ship && tweens) {
    tweens->Move(ship->Body(), {0, 0}, {.duration = kWinFlight, .onComplete = [this] { FinishWin(); }});
  } else {
    // Without a ship to fly, the same time passes, so the panel comes no earlier.
    co_await Engine::Wait(kWinFlight);
    FinishWin();
  }
}

void GamePlayManager::FinishWin() {
  // The flight outlives the routine: a level left meanwhile opens no panel.
  if (!winRunning_ || !IsActiveAndEnabled()) return;
  winRunning_ = false;
  OpenPanel(panelComplete);
}

void GamePlayManager::ClickPause(Engine::UIButton& button) {
  // Only play pauses: not the win's flight to the centre, nor a game over on its way.
  Qelto::Extensions::Click(button, [this] {
    // Tested inside the callback, so what counts is the state when Click runs it.
    if (Run().state == StateGame::PLAY) ChangeState(StateGame::PAUSE);
  });
}

void GamePlayManager::Update() {
  // Time spent paused, loading or in the win's flight stays out of the level's records.
  if (Run().state == StateGame::PLAY) playSeconds += GetWorld().DeltaTime();
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!input || !GameManager::DevKeys(GetWorld())) return;
  constexpr std::pair<Engine::Key, TypeBullet> kKeys[] = {
      {Engine::Key::Num1, TypeBullet::BulletLaser},
      {Engine::Key::Num2, TypeBullet::Bullet4},
      {Engine::Key::Num3, TypeBullet::Bullet5},
  };
  // The keys post the same event as a pickup, so OnBullet's rules hold: the first press of Num2
  // selects Bullet4, the second raises its level.
  for (const auto& [key, weapon] : kKeys)
    if (input->GetKeyDown(key))
      Qelto::EventDispatcher::Instance(GetWorld()).PostEvent(Qelto::EventID::Bullet, weapon);
}
