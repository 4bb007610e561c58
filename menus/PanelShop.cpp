/*
 * Lets the player pick a bonus, buy or sell it for coins, then start the level. itemSelect is the
 * shared state: SetSelect() and UnSelect() set it, and RefreshButtons(), Buy(), Sell() and
 * ChangeValue() act on it. New counts are written to the settings store under the bonus's name.
 * While an entry is selected, goBg covers the others, and clicks on it come back through
 * BackgroundClick to OnBackgroundClick().
 */
#include "menus/PanelShop.h"

#include <cmath>
#include <functional>

#include "menus/BonusInfo.h"
#include "menus/ItemShop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Pointer.h"
#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

namespace {

// Hands the clicks on the dim background to the panel.
class BackgroundClick : public Engine::Component {
 public:
  std::function<void(const Engine::PointerEvent&)> onClick;

 protected:
  void OnPointerClick(const Engine::PointerEvent& event) override {
    if (onClick) onClick(event);
  }
};

}  // namespace

void PanelShop::Awake() {
  Qelto::EventDispatcherExtension::RegisterListener(*this, Qelto::EventID::Coin, [this](const std::any&) {
    if (txtCoin) Qelto::Extensions::ShowCoin(*this, *txtCoin);
  });
  if (btnTang) Qelto::Extensions::BindClick(*btnTang, [this] { Buy(); });
  if (btnGiam) Qelto::Extensions::BindClick(*btnGiam, [this] { Sell(); });
  if (goBg)
    goBg->AddComponent<BackgroundClick>()->onClick = [this](const Engine::PointerEvent& e) {
      OnBackgroundClick(e);
    };
  // Gathered once, so entries added under the panel later are not hit-tested by
  // OnBackgroundClick().
  gameObject->GetComponentsInChildren(items_, true);
}

void PanelShop::OnEnable() {
  if (goBg) goBg->SetActive(false);
  const int level = GameManager::Instance(GetWorld()).level;
  if (btnWatch) btnWatch->gameObject->SetActive(Engine::Services::Of(GetWorld()).HasKeptRun(level));
  if (txtWatch) txtWatch->SetText("");
  // The listener from Awake() answers this by showing the current balance in txtCoin.
  Qelto::EventDispatcherExtension::PostEvent(*this, Qelto::EventID::Coin, 0);
  UnSelect();
}

void PanelShop::SetSelect(ItemShop& item) {
  if (itemSelect == &item) {
    UnSelect();
    return;
  }
  if (itemSelect) itemSelect->SetPause();
  if (goBg) {
    // goBg goes last among its siblings and the entry goes last after it, which puts the entry
    // above the dim layer; in the other order the entry would be dimmed too.
    goBg->SetAsLastSibling();
    goBg->SetActive(true);
  }
  item.gameObject->SetAsLastSibling();
  if (trnSelect) trnSelect->gameObject->SetActive(true);
  const BonusInfo& info = BonusInfo::Of(item.type);
  if (txtName) txtName->SetText(info.name);
  if (txtAbout) txtAbout->SetText(info.about);
  // Set before RefreshButtons(), which returns early without a selection.
  itemSelect = &item;
  RefreshButtons();
  item.SetPlay();
}

void PanelShop::UnSelect() {
  if (goBg) {
    goBg->SetAsFirstSibling();
    goBg->SetActive(false);
  }
  if (itemSelect) itemSelect->SetPause();
  itemSelect = nullptr;
  if (trnSelect) trnSelect->gameObject->SetActive(false);
}

void PanelShop::RefreshButtons() {
  if (!itemSelect) return;
  if (btnGiam) btnGiam->interactable = itemSelect->Count() > 0;
  if (btnTang)
    btnTang->interactable = GameManager::Instance(GetWorld()).coin >= itemSelect->price &&
                            itemSelect->Count() < Qelto::kMaxBonusCount;
}

void PanelShop::ChangeValue(int v) {
  if (!itemSelect) return;
  const int count = itemSelect->Count();
  // Refuses to sell at a count of 0 (0 - 1 < 0) and to buy at kMaxBonusCount.
  if (count - v < 0 || count - v > Qelto::kMaxBonusCount) return;
  GameManager& manager = GameManager::Instance(GetWorld());
  // The coins move first and the count only if they did: a refused payment buys nothing.
  const long long change = static_cast<long long>(v) * itemSelect->price;
  const int before = manager.coin;
  manager.ChangeCoin(static_cast<int>(change));
  // The real change in balance is compared with the wanted one: buying at price 100 from 250 coins
  // must leave 150, otherwise the count stays as it was.
  if (manager.coin - static_cast<long long>(before) != change) return;
  Engine::Services::Of(GetWorld()).Store().SetInt(Qelto::ToName(itemSelect->type), count - v);
  itemSelect->ShowCount();
  RefreshButtons();
}

void PanelShop::Buy() {
  if (itemSelect && GameManager::Instance(GetWorld()).coin >= itemSelect->price) ChangeValue(-1);
}

void PanelShop::Sell() { ChangeValue(1); }

void PanelShop::ClickStart(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    Qelto::Extensions::Hide(*this);
    GameManager::Instance(GetWorld()).ChangeState(Scene::GAMEPLAY);
  });
}

void PanelShop::ClickWatch(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    const std::string stopped =
        Engine::Services::Of(GetWorld()).WatchKeptRun(GameManager::Instance(GetWorld()).level);
    if (txtWatch) txtWatch->SetText(stopped);
  });
}

void PanelShop::ClickClose(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { Qelto::Extensions::Hide(*this); });
}

void PanelShop::OnBackgroundClick(const Engine::PointerEvent& event) {
  // goBg lies over the other entries, so a tap on one arrives here and is matched against their
  // canvas rectangles; the first hit becomes the new selection.
  for (ItemShop* item : items_) {
    auto* node = item->gameObject->GetComponent<Engine::UINode>();
    if (item == itemSelect || !node || !item->gameObject->ActiveInHierarchy()) continue;
    if (!node->CanvasRect().Contains(event.canvas)) continue;
    UnSelect();
    SetSelect(*item);
    return;
  }
  // The box is centred on the world origin: with y = 0, x = 2.5 is inside and x = 3.5 is outside.
  if (std::abs(event.world.x) <= kBoxHalfWidth && std::abs(event.world.y) <= kBoxHalfHeight) {
    UnSelect();
    return;
  }
  // The selection stays set here; OnEnable() clears it at the next opening.
  gameObject->SetActive(false);
}
