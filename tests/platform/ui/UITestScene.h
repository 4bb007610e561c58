/*
 * Gives UI tests a small running world in which mouse input is written in canvas units. Each mouse
 * step is converted to window pixels through the current camera, fed to the input system and
 * followed by one world frame, so its effects can be checked as soon as the call returns.
 */
#pragma once
#include <string>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UI.h"

namespace Engine {

// A world with input, drawing and UI, one canvas, and a mouse driven in canvas units.
class UITestScene {
 public:
  // The order of these members matters: the systems are added to the world, and the canvas is made
  // in it last, once the UI system exists.
  World world;
  InputSystem* input = world.AddSystem<InputSystem>();
  RenderSystem* render = world.AddSystem<RenderSystem>();
  UISystem* ui = world.AddSystem<UISystem>();
  GameObject* canvas = MakeCanvas("Canvas");

  GameObject* MakeCanvas(std::string name, int sortOrder = 0) {
    GameObject* object = world.CreateObject(std::move(name));
    object->AddComponent<UICanvas>()->sortOrder = sortOrder;
    return object;
  }
  UINode* MakeNode(GameObject* parent, std::string name, Vector2 center, Vector2 size,
                   bool takesInput = true) {
    GameObject* object = world.CreateObject(std::move(name), parent);
    // The centre is relative to the parent, not to the canvas.
    object->transform.localPosition = {center.x, center.y, 0};
    auto* node = object->AddComponent<UINode>();
    node->size = size;
    node->takesInput = takesInput;
    return node;
  }
  UIButton* MakeButton(GameObject* parent, std::string name, Vector2 center, Vector2 size) {
    // The node is made without input of its own; the button component is enough for it to be hit.
    UINode* node = MakeNode(parent, std::move(name), center, size, false);
    return node->gameObject->AddComponent<UIButton>();
  }

  Vector2 Screen(Vector2 canvasPoint) const { return render->GetCamera().CanvasToScreen(canvasPoint); }
  void Press(Vector2 canvasPoint) {
    input->FeedMouseButton(MouseButton::Left, true, Screen(canvasPoint));
    world.Frame();
  }
  void Move(Vector2 canvasPoint) {
    input->FeedMouseMotion(Screen(canvasPoint));
    world.Frame();
  }
  void Release(Vector2 canvasPoint) {
    input->FeedMouseButton(MouseButton::Left, false, Screen(canvasPoint));
    world.Frame();
  }
  void Click(Vector2 canvasPoint) {
    Press(canvasPoint);
    Release(canvasPoint);
  }
};

}  // namespace Engine
