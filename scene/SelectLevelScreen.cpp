#include "platform/core/GameObject.h"
#include "platform/ui/UINode.h"
#include "scene/PlaceholderScreen.h"
#include "scene/Screens.h"

Engine::Component* BuildSelectLevelScreen(GameSceneParts& parts) {
  return BuildPlaceholderScreen(parts, "SelectLevel", "LEVELS")->GetComponent<Engine::UINode>();
}
