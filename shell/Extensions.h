#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"

namespace Engine {
class AudioSource;
class Component;
class Transform;
class TweenSystem;
class UIButton;
class UIText;
}  // namespace Engine

namespace Qelto {

// The small operations every screen and pooled object shares.
class Extensions {
 public:
  static constexpr float kPressScale = 1.1f;
  static constexpr float kPressHalfTime = 0.1f;  // up, then back: the action runs after 0.2 s

  // Sets the game's time scale, then switches the component's object on.
  static void Show(Engine::Component& screen, float timeScale);
  // Sets the time scale back to 1, then switches the component's object off.
  static void Hide(Engine::Component& screen);
  // counter += delta; the label shows prefix followed by the counter.
  static void ShowText(Engine::Component& self, Engine::UIText& label, int& counter, int delta,
                       std::string_view prefix);
  // The label shows the game manager's coin balance.
  static void ShowCoin(Engine::Component& self, Engine::UIText& label);
  // Click sound and press animation (on real time, so it answers while play is frozen); the
  // action runs when the animation ends, 0.2 s after the press. A press while the button's
  // animation runs is ignored, and so is the action of a button whose screen or panel was
  // closed meanwhile.
  static void Click(Engine::UIButton& button, std::function<void()> action);
  // Makes every click of the button run Click with the action.
  static void BindClick(Engine::UIButton& button, std::function<void()> action);
  // Sets the volume, then plays unless the stored "sound" is 1.
  static void PlayAudio(Engine::AudioSource& source, float volume);
  // Returns a pooled child: switched off and moved to the front of its siblings.
  static void HideObject(Engine::Transform& object);
  // A switched-off child of `parent` named like the template, switched on and moved last;
  // or a new copy of the template under `parent`. nullptr only for an unknown template.
  static Engine::GameObject* InstanceObject(Engine::Transform& parent, std::string_view templateName);
  // Makes `parent` hold at least `count` copies of the template: the missing ones, at most
  // `most` of them, are made now and switched off, first among their siblings (their Awake,
  // OnEnable and OnDisable run now), so that taking copies in play makes none. Returns how
  // many it made.
  static int FillPool(Engine::Transform& parent, std::string_view templateName, int count, int most);
  // The same, returning the copy's component T (the pickup's Item).
  template <class T>
  static T* InstanceItem(Engine::Transform& parent, std::string_view templateName) {
    Engine::GameObject* copy = InstanceObject(parent, templateName);
    return copy ? copy->GetComponent<T>() : nullptr;
  }

 private:
  // Looks up the tweens and plays the click sound; false for a press that is ignored.
  static bool PressStarts(Engine::UIButton& button, Engine::TweenSystem*& tweens);
  // Counts the world's Shows and Hides: a press sees whether screens changed under it.
  static uint64_t& ScreenChanges(Engine::World& world);
  // Whether a press that began at the count `screens` still runs: its button's screen is open.
  static bool StillWanted(Engine::UIButton& button, Engine::World& world, uint64_t screens);
};

}  // namespace Qelto
