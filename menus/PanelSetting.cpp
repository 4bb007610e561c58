/*
 * Shows the four switches of the settings panel and flips them. OnEnable reads sound and music
 * from GameManager and the other two from PlaySettings, so each showing starts from the current
 * values. The sound and music clicks leave the change to GameManager, while ClickShake and
 * ClickRelaxed invert and store the setting here and then draw it with ShowSwitch.
 */
#include "menus/PanelSetting.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/PlaySettings.h"

namespace {

// Accepts null, because a check field may be unset and a pressed button may carry no image. The
// manager is found through the image's own world.
void ShowSwitch(Engine::UIImage* check, bool on) {
  if (check) check->sprite = GameManager::Instance(check->GetWorld()).checks[on ? 1 : 0];
}

}  // namespace

void PanelSetting::OnEnable() {
  GameManager& manager = GameManager::Instance(GetWorld());
  if (checkSound) checkSound->sprite = manager.checks[manager.sound ? 1 : 0];
  if (checkMusic) checkMusic->sprite = manager.checks[manager.music ? 1 : 0];
  ShowSwitch(checkShake, PlaySettings::ScreenShake(GetWorld()));
  ShowSwitch(checkRelaxed, PlaySettings::Relaxed(GetWorld()));
}

void PanelSetting::ClickSound(Engine::UIButton& pressed) {
  GameManager::Instance(GetWorld()).ChangeSound(pressed.gameObject->GetComponent<Engine::UIImage>());
}

void PanelSetting::ClickMusic(Engine::UIButton& pressed) {
  GameManager::Instance(GetWorld()).ChangeMusic(pressed.gameObject->GetComponent<Engine::UIImage>());
}

void PanelSetting::ClickExit(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { Qelto::Extensions::Hide(*this); });
}

void PanelSetting::ClickShake(Engine::UIButton& pressed) {
  // The inverted value is kept, so the store and the image are given the same state.
  const bool on = !PlaySettings::ScreenShake(GetWorld());
  PlaySettings::SetScreenShake(GetWorld(), on);
  ShowSwitch(pressed.gameObject->GetComponent<Engine::UIImage>(), on);
}

void PanelSetting::ClickRelaxed(Engine::UIButton& pressed) {
  const bool on = !PlaySettings::Relaxed(GetWorld());
  PlaySettings::SetRelaxed(GetWorld(), on);
  ShowSwitch(pressed.gameObject->GetComponent<Engine::UIImage>(), on);
}
