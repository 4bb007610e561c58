/*
 * Drives the wave banner and the blinking position markers of the level screen, and sweeps away
 * pickups and shots. Banner text and markers are set at once, then a routine for each waits until
 * the loading screen is gone before its timing starts, so none of their time runs out behind it.
 * Markers are children of two parents and are switched off rather than destroyed, which lets later
 * calls reuse them; FillMarkers can make them ahead of need.
 */
#include "gameplay/GamePlay.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/shots/BulletPool.h"
#include "platform/shots/ShotLibrary.h"
#include "platform/ui/UIText.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"

void GamePlay::Awake() {
  Qelto::WorldRegistry::Of(GetWorld()).Register(this);
  clearing_.reserve(kClearingRoom);
  // The loading screen is built after the in-level screen; by now the manager knows it.
  GameManager& manager = GameManager::Instance(GetWorld());
  if (!loadingManager) loadingManager = manager.loadManager;
  if (gamePlayManager) gamePlayManager->ChangeState(StateGame::LOADING);
  // The label keeps the room of its longest text: a wave's name then costs play no allocation.
  if (txtWaveName) {
    txtWaveName->SetText(std::string(kWaveNameRoom, ' '));
    txtWaveName->SetText("");
  }
}

// Leaving the level cuts the banner and blink routines short: nothing of them may stay on.
void GamePlay::OnDisable() {
  if (txtInfo) txtInfo->SetText("");
  if (txtWaveName) txtWaveName->SetText("");
  for (Engine::GameObject* parent : {trnsSafe, trnsUnSafe})
    if (parent)
      for (size_t i = 0; i < parent->ChildCount(); ++i) parent->Child(i)->SetActive(false);
}

void GamePlay::OnDestroy() { Qelto::WorldRegistry::Leave(this); }

// Without a loading manager this is false, so the waiting routines go straight on.
bool GamePlay::Loading() const { return loadingManager && loadingManager->gameObject->ActiveSelf(); }

std::string GamePlay::BannerText(int wave, int countWave) {
  std::string text = "Wave " + std::to_string(wave) + "/" + std::to_string(countWave) + ":";
  // Wave 2 of 10 reads "WAVE 2/10:". The character passes as unsigned because toupper is undefined
  // for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

void GamePlay::SetInfoWave(const std::string& value, int wave) {
  if (!txtInfo) return;
  // Endless play hides the wave count, yet the wave's name below is still set.
  txtInfo->gameObject->SetActive(!GameManager::Instance(GetWorld()).isEndless);
  txtInfo->SetText(BannerText(wave, LevelRun::Of(GetWorld()).countWave));
  if (txtWaveName) txtWaveName->SetText(value);
  StartRoutine(ClearBanner());
}

Engine::Routine GamePlay::ClearBanner() {
  co_await Engine::WaitUntil([this] { return !Loading(); });
  co_await Engine::Wait(kBannerTime);
  txtInfo->SetText("");
  if (txtWaveName) txtWaveName->SetText("");
}

void GamePlay::SetSafe(const std::vector<Engine::Vector3>& positions) {
  SetMarkers(trnsSafe, imgSafe, positions);
}

void GamePlay::SetUnSafe(const std::vector<Engine::Vector3>& positions) {
  SetMarkers(trnsUnSafe, imgUnSafe, positions);
}

void GamePlay::FillMarkers(size_t safe, size_t unsafe) {
  for (auto [parent, name, count] :
       {std::tuple{trnsSafe, &imgSafe, safe}, std::tuple{trnsUnSafe, &imgUnSafe, unsafe}})
    while (parent && parent->ChildCount() < count) {
      Engine::GameObject* marker = GetWorld().Instantiate(*name, parent);
      // A failed copy adds no child, so without this exit the loop would never end.
      if (!marker) break;
      marker->transform.localScale = Engine::Vector3::One();
      marker->SetActive(false);
    }
}

void GamePlay::SetMarkers(Engine::GameObject* parent, const std::string& markerTemplate,
                          const std::vector<Engine::Vector3>& positions) {
  if (!parent) return;
  // Counted before any are added: with 3 children and 5 positions, the first three are moved and
  // two are made. Children beyond the number of positions are left as they are.
  const size_t existing = parent->ChildCount();
  for (size_t i = 0; i < positions.size(); ++i) {
    Engine::GameObject* marker = nullptr;
    if (i < existing) {
      marker = parent->Child(i);
    } else {
      marker = GetWorld().Instantiate(markerTemplate, parent);
      if (!marker) return;
      marker->transform.localScale = Engine::Vector3::One();
    }
    marker->transform.SetPosition(positions[i]);
    marker->SetActive(true);
    StartRoutine(Blink(marker));
  }
}

Engine::Routine GamePlay::Blink(Engine::GameObject* marker) {
  co_await Engine::WaitUntil([this] { return !Loading(); });
  for (int i = 0; i < kBlinkPhases; ++i) {
    // Even phases show the marker and odd ones hide it; the line after the loop leaves it off
    // whichever phase came last.
    marker->SetActive(i % 2 == 0);
    co_await Engine::Wait(kBlinkPhase);
  }
  marker->SetActive(false);
}

void GamePlay::DisableItemEnemy() {
  // The list borrows a member whose room was reserved in Awake, so a sweep within that room
  // allocates nothing.
  std::vector<Engine::GameObject*>& pickups = clearing_;
  pickups.clear();
  if (trnItems)
    for (size_t i = 0; i < trnItems->ChildCount(); ++i)
      if (trnItems->Child(i)->ActiveSelf()) pickups.push_back(trnItems->Child(i));

  if (LevelRun::Of(GetWorld()).isWaveBoss())
    if (auto* shots = GetWorld().GetSystem<Engine::ShotLibrary>(); shots && shots->Pool())
      shots->Pool()->ClearAll();

  // Moving a pickup to the front reorders the children of trnItems, so the active ones are
  // gathered first; moving them during the indexed walk would shift the children under it.
  for (Engine::GameObject* pickup : pickups) {
    bool kept =
        std::find(std::begin(kKeptPickups), std::end(kKeptPickups), pickup->name) != std::end(kKeptPickups);
    if (kept) continue;
    pickup->SetActive(false);
    // Switched-off pickups go ahead of those kept in play.
    pickup->SetAsFirstSibling();
  }
}
