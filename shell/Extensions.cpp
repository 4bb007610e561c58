#include "shell/Extensions.h"

#include <array>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"
#include "shell/StoreKeys.h"
#include "shell/WorldRegistry.h"

namespace Qelto {

namespace {

// A press waiting for the end of its animation to run its action.
struct PendingPress {
  Engine::UIButton* button = nullptr;
  std::function<void()> action;
  uint64_t screens = 0;           // the world's count of screen changes when the press began
  Engine::TweenHandle animation;  // a press whose animation was killed never runs
  bool pending = false;
};

// The world's screen changes and its pending presses. A button has at most one press pending
// (PressStarts), so a few slots hold all a player can make at once; an animation's closure
// holds a pointer to its slot, which std::function keeps without the heap.
struct ButtonPresses {
  uint64_t screenChanges = 0;
  std::array<PendingPress, 8> slots;
};

ButtonPresses& Presses(Engine::World& world) { return WorldRegistry::Of(world).State<ButtonPresses>(); }

PendingPress* FreeSlot(Engine::World& world) {
  for (PendingPress& slot : Presses(world).slots)
    if (!slot.pending || !slot.animation.IsAlive()) {
      slot.action = nullptr;
      return &slot;
    }
  return nullptr;
}

}  // namespace

uint64_t& Extensions::ScreenChanges(Engine::World& world) { return Presses(world).screenChanges; }

void Extensions::Show(Engine::Component& screen, float timeScale) {
  ++ScreenChanges(screen.GetWorld());
  screen.GetWorld().SetTimeScale(timeScale);
  screen.gameObject->SetActive(true);
}

void Extensions::Hide(Engine::Component& screen) {
  ++ScreenChanges(screen.GetWorld());
  screen.GetWorld().SetTimeScale(1.0f);
  screen.gameObject->SetActive(false);
}

void Extensions::ShowText(Engine::Component& /*self*/, Engine::UIText& label, int& counter, int delta,
                          std::string_view prefix) {
  counter += delta;
  label.SetText(std::string(prefix) + std::to_string(counter));
}

void Extensions::ShowCoin(Engine::Component& /*self*/, Engine::UIText& label) {
  label.SetText(std::to_string(GameManager::Instance(label.GetWorld()).coin));
}

namespace {

// A bound button's action, kept by the button's listener: a press hands its animation a
// pointer to it, which std::function holds without the heap.
struct BoundAction {
  Engine::UIButton* button = nullptr;
  std::function<void()> action;
  uint64_t screens = 0;  // the world's count of screen changes when the press began
};

// The press animation: up and back on real time, with its own mark apart from other tweens of
// the object (a level button pulses); `onComplete` runs when it ends.
Engine::TweenHandle Animate(Engine::UIButton& button, Engine::TweenSystem& tweens,
                            std::function<void()> onComplete) {
  tweens.Value(&button, 0.0f, 1.0f, [](float) {},
               {.duration = 2 * Extensions::kPressHalfTime, .ease = Engine::Ease::Linear, .unscaled = true});
  return tweens.Scale(*button.gameObject, Extensions::kPressScale,
                      {.duration = Extensions::kPressHalfTime,
                       .loops = 2,
                       .loopType = Engine::LoopType::Yoyo,
                       .unscaled = true,
                       .onComplete = std::move(onComplete)});
}

}  // namespace

bool Extensions::PressStarts(Engine::UIButton& button, Engine::TweenSystem*& tweens) {
  tweens = button.GetWorld().GetSystem<Engine::TweenSystem>();
  // A second press while the press animation runs is a double tap: it would run the action
  // twice (two levels on, two payments), so it is ignored.
  if (tweens && tweens->IsTweening(&button)) return false;
  if (SoundManager* sounds = SoundManager::Instance(button.GetWorld())) sounds->PlayClickButton();
  return true;
}

void Extensions::Click(Engine::UIButton& button, std::function<void()> action) {
  Engine::TweenSystem* tweens = nullptr;
  if (!PressStarts(button, tweens)) return;
  if (!tweens) {
    if (action) action();
    return;
  }
  Engine::World& world = button.GetWorld();
  const uint64_t screens = ScreenChanges(world);
  PendingPress* slot = FreeSlot(world);
  if (!slot) {
    Animate(button, *tweens, [&button, &world, screens, action = std::move(action)] {
      if (StillWanted(button, world, screens) && action) action();
    });
    return;
  }
  slot->button = &button;
  slot->action = std::move(action);
  slot->screens = screens;
  slot->pending = true;
  slot->animation = Animate(button, *tweens, [slot, &world] {
    // The slot is free before the action runs: the action may press another button.
    const std::function<void()> run = std::move(slot->action);
    slot->action = nullptr;
    slot->pending = false;
    if (StillWanted(*slot->button, world, slot->screens) && run) run();
  });
}

// A screen or panel closed meanwhile and took the button with it: the press was on the screen
// being left.
bool Extensions::StillWanted(Engine::UIButton& button, Engine::World& world, uint64_t screens) {
  return screens == ScreenChanges(world) || button.gameObject->ActiveInHierarchy();
}

void Extensions::BindClick(Engine::UIButton& button, std::function<void()> action) {
  auto bound = std::make_shared<BoundAction>(BoundAction{&button, std::move(action)});
  button.AddListener([bound] {
    Engine::TweenSystem* tweens = nullptr;
    if (!PressStarts(*bound->button, tweens)) return;
    if (!tweens) {
      if (bound->action) bound->action();
      return;
    }
    bound->screens = ScreenChanges(bound->button->GetWorld());
    Animate(*bound->button, *tweens, [press = bound.get()] {
      if (StillWanted(*press->button, press->button->GetWorld(), press->screens) && press->action)
        press->action();
    });
  });
}

void Extensions::PlayAudio(Engine::AudioSource& source, float volume) {
  source.SetVolume(volume);
  auto* services = source.GetWorld().GetSystem<Engine::Services>();
  if (services && services->Store().GetInt(StoreKeys::kSound) == 1) return;
  source.Play();
}

void Extensions::HideObject(Engine::Transform& object) {
  object.gameObject->SetActive(false);
  object.gameObject->SetAsFirstSibling();
}

Engine::GameObject* Extensions::InstanceObject(Engine::Transform& parent, std::string_view templateName) {
  Engine::GameObject& owner = *parent.gameObject;
  for (size_t i = 0; i < owner.ChildCount(); ++i) {
    Engine::GameObject* child = owner.Child(i);
    if (child->ActiveSelf() || child->name != templateName) continue;
    child->SetActive(true);
    child->transform.localRotation = 0.0f;
    child->SetAsLastSibling();
    return child;
  }
  return owner.GetWorld().Instantiate(templateName, &owner);
}

int Extensions::FillPool(Engine::Transform& parent, std::string_view templateName, int count, int most) {
  Engine::GameObject& owner = *parent.gameObject;
  for (size_t i = 0; i < owner.ChildCount(); ++i)
    if (owner.Child(i)->name == templateName) --count;
  int made = 0;
  for (; count > 0 && made < most; --count, ++made) {
    Engine::GameObject* copy = owner.GetWorld().Instantiate(templateName, &owner);
    if (!copy) break;
    copy->SetActive(true);  // a template built switched off wakes now all the same
    HideObject(copy->transform);
  }
  return made;
}

}  // namespace Qelto
