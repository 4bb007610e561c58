/*
 * Settles a won level each time the panel is shown, then offers the ways on. OnEnable takes the
 * score and the hit and continue counts from GamePlayManager, updates the high score, coins,
 * unlocked level, stars and records, and fills the labels from the results. The button actions run
 * later, after the press animation, and read GameManager's level, which still names the level just
 * won until ClickNext raises it.
 */
#include "menus/PanelComplete.h"

#include <string>

#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRecords.h"
#include "gameplay/LevelStars.h"
#include "menus/PanelGameOver.h"
#include "menus/PanelPause.h"
#include "menus/SelectLevelManager.h"
#include "menus/ShopManager.h"
#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

namespace {

constexpr int kLevelsWithoutMap = 20;
constexpr Engine::Color kDimStar{0x3A3560, 0.8f};

}  // namespace

int PanelComplete::LevelCount(Engine::World& world) {
  auto* map = dynamic_cast<SelectLevelManager*>(GameManager::Instance(world).selectLevelManager);
  // A map that exists but has no buttons counts as no map, so ClickNext never compares against
  // zero levels.
  return map && map->LevelCount() > 0 ? map->LevelCount() : kLevelsWithoutMap;
}

void PanelComplete::ShowStar(Engine::UIImage& star, bool lit) {
  star.color = lit ? Engine::Color::White() : kDimStar;
}

// The line names the next goal: two stars point to three, and one star, or any other value, points
// to two.
std::string_view PanelComplete::StarsLine(int stars) {
  switch (stars) {
    case LevelStars::kMost:
      return "No hit, no continue: three stars!";
    case 2:
      return "Win without a hit for three stars";
    default:
      return "Win without a continue for two";
  }
}

void PanelComplete::OnEnable() {
  Engine::World& world = GetWorld();
  // Posted before anything is counted, so that what is left of the level is cleared first.
  Qelto::EventDispatcherExtension::PostEvent(*this, Qelto::EventID::Disable);
  GamePlayManager* play = GamePlayManager::Instance(GetWorld());
  const int score = play ? play->score : 0;
  if (txtScore && play && play->txtScore) txtScore->SetText(play->txtScore->Text());
  Engine::SettingsStore& store = Engine::Services::Of(world).Store();
  const int high = ReadStoredInt(world, StoreKeys::kHigh, 0, INT32_MAX, 0);
  // The label below reads the store again, so this write has to come first for a new best to show
  // at once.
  if (score >= high) store.SetInt(StoreKeys::kHigh, score);
  if (txtHighScore)
    txtHighScore->SetText(std::string(TEXT_HIGH) + std::to_string(store.GetInt(StoreKeys::kHigh)));
  GameManager& manager = GameManager::Instance(world);
  // The balance is repaired before the award is added to it. Halving drops the remainder: a score
  // of 1251 pays 625.
  RepairCoin(manager);
  const int award = score / 2;
  manager.ChangeCoin(award);
  if (txtCoin) txtCoin->SetText(std::string(TEXT_COIN) + std::to_string(award));
  if (auto* map = dynamic_cast<SelectLevelManager*>(manager.selectLevelManager)) map->SetNextLevel();
  if (auto* over = play ? dynamic_cast<PanelGameOver*>(play->panelGameOver) : nullptr) over->ResetLosses();
  // Hits and continues decide the stars; without a play manager there is nothing to count against
  // the player, and the full number is shown.
  const int stars = play ? LevelStars::Of(play->hitsTaken, play->continues) : LevelStars::kMost;
  if (!manager.isEndless) LevelStars::Keep(world, manager.level, stars);
  // The order of the tests matters: KeepWin stores a record, so it must not run in endless mode or
  // without a play manager. Seconds are cut, not rounded: 83.9 is kept as 83.
  const bool best = !manager.isEndless && play &&
                    LevelRecords::KeepWin(world, manager.level, score, static_cast<int>(play->playSeconds));
  ShowWatch(best && Engine::Services::Of(world).CanWatchNewBest());
  // With two stars, images 0 and 1 are lit and the rest dimmed.
  for (size_t i = 0; i < imgStars.size(); ++i)
    if (imgStars[i]) ShowStar(*imgStars[i], static_cast<int>(i) < stars);
  if (txtStars) txtStars->SetText(StarsLine(stars));
}

void PanelComplete::ShowWatch(bool shown) {
  // The two buttons are laid out as a pair; if either is missing, the layout stays as it was
  // built.
  if (!btnWatch || !btnNext) return;
  btnWatch->gameObject->SetActive(shown);
  const Place& next = shown ? nextBesideWatch : nextAlone;
  btnNext->transform->localPosition.x = next.at.x;
  btnNext->transform->localPosition.y = next.at.y;
  if (auto* node = btnNext->gameObject->GetComponent<Engine::UINode>()) node->size = next.size;
}

void PanelComplete::ClickWatch(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    Engine::World& world = GetWorld();
    const std::string stopped = Engine::Services::Of(world).WatchKeptRun(GameManager::Instance(world).level);
    // An empty result means there is nothing to report, and the stars line stays.
    if (!stopped.empty() && txtStars) txtStars->SetText(stopped);
  });
}

void PanelComplete::ClickHome(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    Qelto::Extensions::Hide(*this);
    GameManager::Instance(GetWorld()).ChangeState(Scene::HOME);
  });
}

// After the last level the map opens. The panel closes either way, or it would still be up
// over the next level played.
void PanelComplete::ClickNext(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    Qelto::Extensions::Hide(*this);
    GameManager& manager = GameManager::Instance(GetWorld());
    // Levels count from 1: with 20 levels, winning 19 leads to 20, while winning 20 opens the map
    // and leaves the level number alone.
    if (manager.level >= LevelCount(GetWorld())) {
      manager.ChangeState(Scene::SELECTLEVEL);
      return;
    }
    ++manager.level;
    manager.ChangeState(Scene::GAMEPLAY);
  });
}

void PanelComplete::ClickRestart(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { PanelPause::RestartLevel(*this); });
}
