#include "platform/core/GameObject.h"
#include "platform/ui/UINode.h"
#include "scene/PlaceholderScreen.h"
#include "scene/Screens.h"

Engine::Component* BuildShopScreen(GameSceneParts& parts) {
  return BuildPlaceholderScreen(parts, "Shop", "SHOP")->GetComponent<Engine::UINode>();
}
