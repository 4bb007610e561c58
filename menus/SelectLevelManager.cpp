/*
 * Shows the stored progress on the level map and turns a press on a level button into the current
 * level and an open shop. btnLevels has to be filled before Awake(), which limits the stored
 * levels to the button count and attaches the click listeners. Each OnEnable() then refreshes
 * coins, stars, highlight and scroll position. Indexes into btnLevels start at 0 and level numbers
 * at 1, so code that goes from one to the other adds or takes 1.
 */
#include "menus/SelectLevelManager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "gameplay/LevelStars.h"
#include "menus/Lines.h"
#include "menus/PanelComplete.h"
#include "menus/PanelShop.h"
#include "menus/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIText.h"
#include "shell/EventDispatcherExtension.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/StoreKeys.h"

namespace {

Engine::SettingsStore& Store(Engine::World& world) { return Engine::Services::Of(world).Store(); }

}  // namespace

void SelectLevelManager::CollectButtons() {
  // Cleared first so that a second call does not list the buttons twice.
  btnLevels.clear();
  if (!trnContent) return;
  Engine::GameObject& content = *trnContent->gameObject;
  for (size_t i = 0; i < content.ChildCount(); ++i)
    if (auto* button = content.Child(i)->GetComponent<Engine::UIButton>()) btnLevels.push_back(button);
}

int SelectLevelManager::StoredMax() {
  // The upper limit is at least 1, which keeps the range valid with no buttons. While btnLevels is
  // still empty, a stored 7 would be cut to 1 and written back, so this must not run before the
  // buttons are collected.
  return ReadStoredInt(GetWorld(), StoreKeys::kMax, 1, std::max(LevelCount(), 1), 1);
}

void SelectLevelManager::Awake() {
  Engine::SettingsStore& store = Store(GetWorld());
  // ReadStoredInt() does not write an absent key, so both defaults are stored here.
  if (!store.HasKey(StoreKeys::kLevel)) store.SetInt(StoreKeys::kLevel, 1);
  if (!store.HasKey(StoreKeys::kMax)) store.SetInt(StoreKeys::kMax, 1);
  // Called only to repair an out-of-range value; the result is not needed.
  ReadStoredInt(GetWorld(), StoreKeys::kLevel, 1, std::max(LevelCount(), 1), 1);
  const int m = StoredMax();
  Qelto::EventDispatcherExtension::RegisterListener(*this, Qelto::EventID::Coin, [this](const std::any&) {
    if (txtCoin) Qelto::Extensions::ShowCoin(*this, *txtCoin);
  });
  SetUnlocked(m);
  for (Engine::UIButton* button : btnLevels) button->AddListener([this, button] { OnClickButton(*button); });
  Highlight(m - 1);
}

void SelectLevelManager::OnEnable() {
  RepairCoin(GameManager::Instance(GetWorld()));
  Qelto::EventDispatcherExtension::PostEvent(*this, Qelto::EventID::Coin, 0);
  if (panelShop) Qelto::Extensions::Hide(*panelShop);
  if (lines) lines->CheckLines();
  ShowStars();
  const int index = std::max(0, StoredMax() - 1);
  Highlight(index);
  if (scroll && index < LevelCount()) CentreOn(*btnLevels[index]);
}

// The current level in the middle of the map, with the ones just played below it.
void SelectLevelManager::CentreOn(Engine::UIButton& button) {
  auto* node = button.gameObject->GetComponent<Engine::UINode>();
  auto* view = scroll->gameObject->GetComponent<Engine::UINode>();
  if (!node || !view) return;
  Engine::Rect r = node->CanvasRect();
  Engine::Rect v = view->CanvasRect();
  // Moves the content by the distance between the two centres: a button centred at y 900 in a view
  // centred at 400 scrolls by -500.
  scroll->ScrollBy({0, (v.y + v.height / 2) - (r.y + r.height / 2)});
}

void SelectLevelManager::ShowStars() {
  for (int i = 0; i < LevelCount(); ++i) {
    Engine::GameObject* stars = btnLevels[i]->gameObject->Find("Stars");
    if (!stars) continue;
    const int best = LevelStars::Best(GetWorld(), i + 1);
    stars->SetActive(best > 0);
    // Child s is lit while s < best: 2 stars light children 0 and 1.
    for (size_t s = 0; s < stars->ChildCount(); ++s)
      if (auto* star = stars->Child(s)->GetComponent<Engine::UIImage>())
        PanelComplete::ShowStar(*star, static_cast<int>(s) < best);
  }
}

void SelectLevelManager::SetUnlocked(int count) {
  for (int i = 0; i < LevelCount(); ++i) {
    Engine::UIButton* button = btnLevels[i];
    // A count of 3 opens indexes 0 to 2, which are levels 1 to 3.
    button->interactable = i <= count - 1;
    if (auto* image = button->gameObject->GetComponent<Engine::UIImage>())
      image->sprite = button->interactable ? spriteOpen : spriteLocked;
  }
}

// One button pulses at a time: the one before stops and goes back to its size.
void SelectLevelManager::Highlight(int index) {
  if (index < 0 || index >= LevelCount()) return;
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  Engine::UIButton* button = btnLevels[index];
  // The target is reset along with the last button: Awake() and OnEnable() can highlight the same
  // one, and its pulse must start from normal size without a second tween on top.
  for (Engine::UIButton* stop : {pulsing_, button}) {
    if (!stop) continue;
    if (tweens) tweens->Kill(*stop->gameObject);
    stop->gameObject->transform.localScale = Engine::Vector3::One();
  }
  if (goEff) {
    goEff->SetParent(button->gameObject);
    goEff->transform.localPosition = {0, 0, 0};
    goEff->SetAsFirstSibling();
    goEff->SetActive(true);
  }
  if (tweens)
    tweens->Scale(*button->gameObject, kPulseScale,
                  {.duration = kPulseTime, .loops = -1, .loopType = Engine::LoopType::Yoyo});
  pulsing_ = button;
}

void SelectLevelManager::SetNextLevel() {
  const int next = std::min(GameManager::Instance(GetWorld()).level + 1, std::max(LevelCount(), 1));
  // Level 2 replayed with a max of 5 gives 3 and writes nothing. Only the store changes here, not
  // the buttons.
  if (next >= StoredMax()) Store(GetWorld()).SetInt(StoreKeys::kMax, next);
}

void SelectLevelManager::OnClickButton(Engine::UIButton& button) {
  Qelto::Extensions::Click(button, [this, &button] {
    auto* label = button.gameObject->GetComponentInChildren<Engine::UIText>(true);
    const std::string text = label ? label->Text() : std::string();
    int level = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    // The whole label must be a number from 1 up: "12" passes, while "12a", "0" and an empty text
    // are logged and pick nothing.
    if (error != std::errc() || end != text.data() + text.size() || level < 1) {
      Engine::Log::Error("level map: button \"" + button.gameObject->name + "\" shows \"" + text +
                         "\", not a level number");
      return;
    }
    GameManager::Instance(GetWorld()).level = level;
    Store(GetWorld()).SetInt(StoreKeys::kLevel, level);
    if (panelShop) Qelto::Extensions::Show(*panelShop, 1.0f);
    if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Kill(*button.gameObject);
    button.gameObject->transform.localScale = Engine::Vector3::One();
    // Forgotten only if it was the pulsing one, so that Highlight() can still stop the pulse of
    // another button.
    if (pulsing_ == &button) pulsing_ = nullptr;
  });
}

void SelectLevelManager::ClickBack(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { GameManager::Instance(GetWorld()).ChangeState(Scene::HOME); });
}

void SelectLevelManager::Update() {
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!scroll || !input || (panelShop && panelShop->gameObject->ActiveSelf())) return;
  // Up shows the levels further up the path: the content moves down.
  float keys =
      (input->GetKey(Engine::Key::Up) ? 1.0f : 0.0f) - (input->GetKey(Engine::Key::Down) ? 1.0f : 0.0f);
  // The wheel moves by notches and the keys by real time: 0.02 s of Up is 18 units. Both keys
  // together cancel out.
  float move = input->MouseWheel() * kWheelStep + keys * kKeySpeed * GetWorld().UnscaledDeltaTime();
  if (move != 0.0f) scroll->ScrollBy({0, -move});
}
