/*
 * Shows and sells two upgrades priced by the tables in config.dataGame. PowerLine() and MaxLine()
 * bundle each one's store key, tables and widgets into a Line, so that Load(), DrawBar() and
 * Upgrade() serve both. The level lives in the settings store and indexes the value and price
 * tables. A purchase goes from Buy() to Upgrade(), and both lines are loaded again afterwards
 * because they draw on the same coins.
 */
#include "menus/UpgradeManager.h"

#include <algorithm>
#include <cstdio>

#include "menus/ShopManager.h"
#include "platform/core/CharConv.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

std::string UpgradeManager::NextText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string digits = text;
  // Drops one trailing zero at most: 1.50 gives x1.5, 2.00 gives x2.0 and 1.25 stays x1.25.
  if (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return "x" + digits;
}

std::string UpgradeManager::ValueLabel(float value) { return "+" + Engine::FormatFloat(value); }

// Rounds down: level 5 with a table of 10 fills half the segments. An empty table gives 0 instead
// of a division by zero.
int UpgradeManager::FilledSegments(int m, int length) { return length > 0 ? m * kBarSegments / length : 0; }

void UpgradeManager::Awake() {
  // A purchase on one line changes what the other can afford.
  Qelto::EventDispatcherExtension::RegisterListener(*this, Qelto::EventID::Coin, [this](const std::any&) {
    // A disabled component skips the work, because OnEnable() loads both lines anyway.
    if (!IsActiveAndEnabled()) return;
    LoadMax();
    LoadPower();
  });
}

void UpgradeManager::Start() {
  if (btnUpgradePower) btnUpgradePower->AddListener([this] { ClickUpgradePower(); });
  if (btnUpgradeMax) btnUpgradeMax->AddListener([this] { ClickUpgradeMax(); });
}

void UpgradeManager::OnEnable() {
  LoadMax();
  LoadPower();
}

UpgradeManager::Line UpgradeManager::PowerLine() {
  const DataGame& data = GameManager::Instance(GetWorld()).config.dataGame;
  // Values are matched to Line by position, so keep the order in step with MaxLine(). The lowest
  // level is 1 here and 0 there.
  return {StoreKeys::kPower, 1,
          data.pricePower,   data.valuePower,
          btnUpgradePower,   txtValuePower,
          txtNextPower,      txtPricePower,
          coinPower,         trnPerPower,
          pricePower_,       valuePower_};
}

UpgradeManager::Line UpgradeManager::MaxLine() {
  const DataGame& data = GameManager::Instance(GetWorld()).config.dataGame;
  return {StoreKeys::kMaxPower, 0,           data.priceMax, data.valueMax, btnUpgradeMax, txtValueMax,
          txtNextMax,           txtPriceMax, coinMax,       trnPerMax,     priceMax_,     valueMax_};
}

void UpgradeManager::LoadPower() { Load(PowerLine()); }
void UpgradeManager::LoadMax() { Load(MaxLine()); }

void UpgradeManager::Load(const Line& line) {
  const int length = static_cast<int>(line.values.size());
  const int top = std::max(length - 1, 0);
  // Above the table is damage (logged and stored back); at its end is the top level.
  const int lowest = std::min(line.lowest, top);
  // lowest never passes top, so a table of one value still gives a valid range.
  const int m = ReadStoredInt(GetWorld(), line.key, lowest, top, line.lowest);
  if (line.coin) line.coin->SetActive(m < top);
  // At the top the bar keeps what it showed.
  if (m >= top) {
    if (line.button) line.button->interactable = false;
    if (line.txtValue) line.txtValue->SetText("");
    if (line.txtPrice) line.txtPrice->SetText("");
    if (line.txtNext) line.txtNext->SetText(kTopText);
    Engine::Services::Of(GetWorld()).Store().SetInt(line.key, top);
    return;
  }
  // The price table can be shorter than the value table; the line then cannot be bought and keeps
  // its earlier texts.
  if (m >= static_cast<int>(line.prices.size())) {
    Engine::Log::Error("GameConfig: no price for level " + std::to_string(m) + " of \"" +
                       std::string(line.key) + "\"");
    if (line.button) line.button->interactable = false;
    return;
  }
  // From here m < top, so both m and m + 1 are valid indexes into values.
  line.value = line.values[m];
  line.price = line.prices[m];
  if (line.txtPrice) line.txtPrice->SetText(std::to_string(line.price));
  if (line.txtValue) line.txtValue->SetText(ValueLabel(line.value));
  if (line.txtNext)
    line.txtNext->SetText(NextText(line.value) + " -> " + NextText(line.values[static_cast<size_t>(m) + 1]));
  if (line.button) line.button->interactable = line.price <= GameManager::Instance(GetWorld()).coin;
  DrawBar(line, FilledSegments(m, length));
}

void UpgradeManager::DrawBar(const Line& line, int filled) {
  if (!line.bar) return;
  Engine::GameObject& bar = *line.bar->gameObject;
  for (size_t j = 0; j < bar.ChildCount(); ++j)
    if (auto* segment = bar.Child(j)->GetComponent<Engine::UIImage>())
      segment->sprite = spritePer[static_cast<int>(j) < filled ? 1 : 0];
}

void UpgradeManager::Upgrade(const Line& line) {
  // Brings line.price up to date and repairs the stored level before it is read again below.
  Load(line);
  // An empty table gives -1, which no repaired level is below, so nothing is sold.
  const int top = static_cast<int>(line.values.size()) - 1;
  Engine::SettingsStore& store = Engine::Services::Of(GetWorld()).Store();
  const int m = store.GetInt(line.key, line.lowest);
  GameManager& manager = GameManager::Instance(GetWorld());
  // Checked before either write: a refused payment must not hand the level out for nothing.
  if (m < top && m < static_cast<int>(line.prices.size()) && manager.coin >= line.price) {
    manager.ChangeCoin(-line.price);
    store.SetInt(line.key, m + 1);
  }
  // Runs after the level is stored, so the texts, price and button state shown are those of the
  // new level.
  LoadMax();
  LoadPower();
}

void UpgradeManager::Buy(bool power) {
  Engine::UIButton* button = power ? btnUpgradePower : btnUpgradeMax;
  // The Line is built when the action runs, after the press animation, and not at the moment of
  // the press.
  auto action = [this, power] { Upgrade(power ? PowerLine() : MaxLine()); };
  if (button)
    Qelto::Extensions::Click(*button, action);
  else
    action();
}

void UpgradeManager::ClickUpgradePower() { Buy(true); }
void UpgradeManager::ClickUpgradeMax() { Buy(false); }
