/*
 * Shows one entry of the pre-level shop and animates it on request. Awake finds the child parts,
 * hooks up the button and puts the entry at rest, and each enable refreshes the labels. A click is
 * passed through the level map's manager to its shop panel, while SetPlay and SetPause start and
 * stop two endless tweens whose handles are kept in the entry.
 */
#include "menus/ItemShop.h"

#include <climits>
#include <string>

#include "menus/PanelShop.h"
#include "menus/SelectLevelManager.h"
#include "menus/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

void ItemShop::FindParts() {
  auto part = [this](const char* name) { return gameObject->Find(name); };
  // A child that is not found leaves its pointer unchanged, and the methods that use the parts
  // check each for null.
  if (Engine::GameObject* o = part("txtCount")) txtCount = o->GetComponent<Engine::UIText>();
  if (Engine::GameObject* o = part("txtCoin")) txtCoin = o->GetComponent<Engine::UIText>();
  if (Engine::GameObject* o = part("imgEff")) imgEff = o->GetComponent<Engine::UIImage>();
  if (Engine::GameObject* o = part("img")) img = o->GetComponent<Engine::UIImage>();
}

void ItemShop::Awake() {
  FindParts();
  if (auto* button = gameObject->GetComponent<Engine::UIButton>()) button->AddListener([this] { OnClick(); });
  SetPause();
}

// Counts go back to 0 when a level starts: show what the store holds now.
void ItemShop::OnEnable() { ShowCount(); }

// The kind's name is the storage key, so renaming a kind would cut it off from counts already
// stored.
int ItemShop::Count() { return ReadStoredInt(GetWorld(), Qelto::ToName(type), 0, Qelto::kMaxBonusCount, 0); }

void ItemShop::ShowCount() {
  if (txtCoin) txtCoin->SetText(std::to_string(price));
  if (txtCount) txtCount->SetText("x" + std::to_string(Count()));
}

void ItemShop::SetPause() {
  // The tweens go first; one still running would overwrite the scale or rotation reset below.
  pulse_.Kill();
  spin_.Kill();
  if (img) img->gameObject->transform.localScale = Engine::Vector3::One();
  if (imgEff) {
    imgEff->gameObject->transform.localRotation = 0.0f;
    imgEff->gameObject->SetActive(false);
  }
}

void ItemShop::SetPlay() {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (!tweens) return;
  // The check lets SetPlay be called again on a moving entry: a second tween would replace the
  // handle and leave the first out of SetPause's reach.
  if (img && !pulse_.IsAlive())
    pulse_ = tweens->Scale(*img->gameObject, kPulseScale,
                           {.duration = kPulseTime, .loops = -1, .loopType = Engine::LoopType::Yoyo});
  if (imgEff) {
    imgEff->gameObject->SetActive(true);
    // Each one-second loop adds 180 degrees to the last, so the glow makes a full turn in two
    // seconds without jumping back.
    if (!spin_.IsAlive())
      spin_ = tweens->LocalRotate(*imgEff->gameObject, kSpinDegrees,
                                  {.duration = kSpinTime,
                                   .ease = Engine::Ease::Linear,
                                   .loops = -1,
                                   .loopType = Engine::LoopType::Incremental});
  }
}

void ItemShop::OnClick() {
  auto* button = gameObject->GetComponent<Engine::UIButton>();
  // Kept as a lambda so that it can run after the press animation or, without a button, at once.
  // If the manager is not a SelectLevelManager, the cast gives null and nothing is selected.
  auto select = [this] {
    auto* map = dynamic_cast<SelectLevelManager*>(GameManager::Instance(GetWorld()).selectLevelManager);
    if (map && map->panelShop) map->panelShop->SetSelect(*this);
  };
  if (button)
    Qelto::Extensions::Click(*button, select);
  else
    select();
}
