/*
 * Turns the menus' configured and saved numbers into usable ones and drives the shop's coin
 * display and way home. ShopPrices::Load starts from the built-in prices and overrides them field
 * by field from JSON. ShopManager does not write the coin text directly: Awake registers a
 * listener that draws it, and OnEnable repairs the balance and then posts the same event, so
 * enabling the screen redraws the text through that listener.
 */
#include "menus/ShopManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UIText.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

namespace {

constexpr int kMaxPrice = 1000000;

}  // namespace

ShopPrices ShopPrices::Load(std::string_view resource) {
  ShopPrices prices;
  Engine::Loaded<nlohmann::json> document = Engine::Resources::LoadJson(resource);
  if (!document) {
    Engine::Log::Warning(std::string(resource) + ": using the built-in prices");
    return prices;
  }
  std::vector<std::string> errors;
  Engine::JsonReader root(*document, document.file, errors);
  root.Fields({"bonus", "revive"});
  Engine::JsonReader bonuses = root.Object("bonus");
  std::vector<std::string_view> names;
  for (int i = 0; i < Qelto::kTypeBonusCount; ++i) {
    std::string_view name = Qelto::ToName(static_cast<Qelto::TypeBonus>(i));
    names.push_back(name);
    // The default already in the slot doubles as the fallback, so a bonus with a faulty price
    // still costs 100.
    if (bonuses.IsPresent()) prices.bonus[i] = bonuses.IntIn(name, 0, kMaxPrice, prices.bonus[i]);
  }
  bonuses.Fields(names);
  prices.revive = root.IntIn("revive", 0, kMaxPrice, prices.revive);
  for (const std::string& error : errors) Engine::Log::Error(error);
  return prices;
}

int ReadStoredInt(Engine::World& world, std::string_view key, int min, int max, int fallback) {
  Engine::SettingsStore& store = Engine::Services::Of(world).Store();
  if (!store.HasKey(key)) return fallback;
  int value = store.GetInt(key);
  // Needs min <= max, as std::clamp does. A stored 12 with a range of 0 to 9 becomes 9, and the
  // write below happens only when the value changed.
  int clamped = std::clamp(value, min, max);
  if (clamped != value) {
    Engine::Log::Error("settings key \"" + std::string(key) + "\" holds " + std::to_string(value) +
                       ", outside " + std::to_string(min) + " to " + std::to_string(max) + "; storing " +
                       std::to_string(clamped));
    store.SetInt(key, clamped);
  }
  return clamped;
}

void RepairCoin(GameManager& manager) {
  if (manager.coin >= 0) return;
  Engine::Log::Error("settings key \"coin\" holds " + std::to_string(manager.coin) + ", below 0; storing 0");
  // Zeroed directly first: a negative balance refuses changes, even the change of 0 below.
  manager.coin = 0;
  manager.ChangeCoin(0);
}

void ShopManager::Awake() {
  Qelto::EventDispatcherExtension::RegisterListener(*this, Qelto::EventID::Coin, [this](const std::any&) {
    if (txtCoin) Qelto::Extensions::ShowCoin(*this, *txtCoin);
  });
}

void ShopManager::OnEnable() {
  RepairCoin(GameManager::Instance(GetWorld()));
  Qelto::EventDispatcherExtension::PostEvent(*this, Qelto::EventID::Coin, 0);
}

void ShopManager::ClickBack(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { GameManager::Instance(GetWorld()).ChangeState(Scene::HOME); });
}
