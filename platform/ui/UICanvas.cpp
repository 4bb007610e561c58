/*
 * Enters the canvas in the world's UISystem on Awake and removes it on OnDestroy, if that system
 * exists.
 */
#include "platform/ui/UICanvas.h"

#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace Engine {

void UICanvas::Awake() {
  if (UISystem* ui = GetWorld().GetSystem<UISystem>()) ui->Register(this);
}

void UICanvas::OnDestroy() {
  if (UISystem* ui = GetWorld().GetSystem<UISystem>()) ui->Unregister(this);
}

}  // namespace Engine
