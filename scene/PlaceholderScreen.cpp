/*
 * Builds a bare screen with a title and a back button, and leaves it switched off.
 */
#include "scene/PlaceholderScreen.h"

#include "platform/core/GameObject.h"
#include "scene/GameSceneParts.h"
#include "scene/UiKit.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

Engine::GameObject* BuildPlaceholderScreen(GameSceneParts& parts, std::string name, std::string_view title,
                                           std::string_view backCaption) {
  Engine::GameObject* root = UiKit::Screen(parts.canvas, std::move(name), "background");
  UiKit::Label(root, "Title", title, {0, 380}, {500, 90}, 60.0f, UiKit::kAccentColor);
  Engine::UIButton* back = UiKit::Button(root, "btnBack", backCaption, {-160, -420}, {180, 70}, 28.0f);
  Engine::World& world = parts.world;
  // The game manager is looked up at the click, not now, so it need not exist while the screen is
  // built. The world is held by reference and must outlive the button.
  Qelto::Extensions::BindClick(*back, [&world] { GameManager::Instance(world).ChangeState(Scene::HOME); });
  root->SetActive(false);
  return root;
}
