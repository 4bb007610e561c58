#include "gameplay/LevelNotice.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UIText.h"

void LevelNotice::Show(std::string_view message) {
  if (txtMessage) txtMessage->SetText(message);
  gameObject->SetActive(true);
  StopAllRoutines();
  StartRoutine(HideLater());
}

Engine::Routine LevelNotice::HideLater() {
  // Real time: the message must go even while play is frozen behind a panel.
  co_await Engine::WaitRealtime(kShowTime);
  gameObject->SetActive(false);
}
