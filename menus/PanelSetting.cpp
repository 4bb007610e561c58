#include "menus/PanelSetting.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

void PanelSetting::OnEnable() {
  GameManager& manager = GameManager::Instance(GetWorld());
  if (checkSound) checkSound->sprite = manager.checks[manager.sound ? 1 : 0];
  if (checkMusic) checkMusic->sprite = manager.checks[manager.music ? 1 : 0];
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
