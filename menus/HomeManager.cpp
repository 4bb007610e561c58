/*
 * Runs the home screen's buttons and keeps its coin label current. Each way into play sets the
 * mode flags on the shared GameManager first and changes the scene last, because the scene that
 * opens reads them. The class draws the label only in its Coin listener, so a Coin event posted
 * elsewhere refreshes it too.
 */
#include "menus/HomeManager.h"

#include "gameplay/LevelRecords.h"
#include "menus/PanelRecords.h"
#include "menus/PanelSetting.h"
#include "platform/engine/Services.h"
#include "platform/ui/UIText.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

void HomeManager::Awake() {
  Qelto::EventDispatcherExtension::RegisterListener(*this, Qelto::EventID::Coin, [this](const std::any&) {
    if (txtCoin) Qelto::Extensions::ShowCoin(*this, *txtCoin);
  });
}

// Posting the event runs the listener from Awake, which therefore has to be registered first; each
// showing brings the balance up to date this way.
void HomeManager::OnEnable() { Qelto::EventDispatcherExtension::PostEvent(*this, Qelto::EventID::Coin, 0); }

void HomeManager::OnClickStart() {
  GameManager& manager = GameManager::Instance(GetWorld());
  manager.isEndless = false;
  manager.isDaily = false;
  manager.ChangeState(Scene::SELECTLEVEL);
}

void HomeManager::OnClickEndless() { PlayEndless(false); }

// The same endless game for every player on a day: the generator starts from the date.
void HomeManager::OnClickDaily() {
  // Seeding comes last, so random numbers drawn during PlayEndless cannot shift the day's
  // sequence.
  PlayEndless(true);
  GetWorld().Rng().Seed(LevelRecords::DailySeed(LevelRecords::Today(GetWorld())));
}

// The in-level screen reads the mode as it opens (the daily run's name in its corner).
void HomeManager::PlayEndless(bool daily) {
  GameManager& manager = GameManager::Instance(GetWorld());
  manager.level = 1;
  manager.isEndless = true;
  manager.isDaily = daily;
  manager.ChangeState(Scene::GAMEPLAY);
}

void HomeManager::OnClickRecords() {
  if (panelRecords) Qelto::Extensions::Show(*panelRecords, 1.0f);
}

void HomeManager::OnClickShop() { GameManager::Instance(GetWorld()).ChangeState(Scene::SHOP); }

void HomeManager::OnClickSetting() {
  if (panelSetting) Qelto::Extensions::Show(*panelSetting, 1.0f);
}

void HomeManager::OnClickRate() {
  Engine::Services::Of(GetWorld()).OpenUrl(GameManager::Instance(GetWorld()).StoreUrl());
}

void HomeManager::OnClickMoreGame() { OnClickRate(); }
