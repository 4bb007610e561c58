/*
 * Creates the UI objects that the screens are put together from. Node is the base: Image and Label
 * add one component to a node, Frame and Button build on Image, and Button also puts a Label
 * inside. Screen goes its own way, because it stretches over its parent instead of taking a
 * position and size. Apart from Node and Screen, the builders return the component, and callers
 * reach the object through its gameObject.
 */
#include "scene/UiKit.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"

namespace UiKit {

namespace {

constexpr float kPanelBorder = 28.0f;
constexpr float kButtonBorder = 30.0f;

}  // namespace

// The position is local to the parent, so moving or switching the parent carries the node along.
Engine::GameObject* Node(Engine::GameObject* parent, std::string name, Engine::Vector2 position,
                         Engine::Vector2 size) {
  Engine::GameObject* object = parent->GetWorld().CreateObject(std::move(name), parent);
  object->transform.localPosition = position;
  object->AddComponent<Engine::UINode>()->size = size;
  return object;
}

Engine::GameObject* Screen(Engine::GameObject* parent, std::string name, std::string_view backdrop,
                           Engine::Color color) {
  Engine::GameObject* object = parent->GetWorld().CreateObject(std::move(name), parent);
  auto* node = object->AddComponent<Engine::UINode>();
  node->Stretch();
  node->takesInput = true;
  // An image is added only if there is something to draw: a named backdrop, or a colour that is
  // partly transparent. Passing kDimColor without a backdrop (alpha 0.7) thus gives a tinted
  // sheet, while no backdrop with an opaque colour gives a bare panel that still takes input.
  if (!backdrop.empty() || color.a < 1.0f) {
    auto* image = object->AddComponent<Engine::UIImage>();
    image->sprite = std::string(backdrop);
    image->color = color;
  }
  return object;
}

Engine::UIImage* Image(Engine::GameObject* parent, std::string name, std::string_view sprite,
                       Engine::Vector2 position, Engine::Vector2 size, Engine::Color color) {
  auto* image = Node(parent, std::move(name), position, size)->AddComponent<Engine::UIImage>();
  image->sprite = std::string(sprite);
  image->color = color;
  return image;
}

Engine::UIImage* Frame(Engine::GameObject* parent, std::string name, Engine::Vector2 position,
                       Engine::Vector2 size) {
  Engine::UIImage* image = Image(parent, std::move(name), "panel", position, size);
  image->border = kPanelBorder;
  // Set as in Screen, so that the panel itself takes presses; a plain Image leaves the flag as it
  // is.
  image->gameObject->GetComponent<Engine::UINode>()->takesInput = true;
  return image;
}

Engine::UIText* Label(Engine::GameObject* parent, std::string name, std::string_view text,
                      Engine::Vector2 position, Engine::Vector2 size, float fontSize, Engine::Color color) {
  auto* label = Node(parent, std::move(name), position, size)->AddComponent<Engine::UIText>();
  label->SetText(text);
  label->fontSize = fontSize;
  label->color = color;
  // The outline grows with the text: size 32 gets 2 units and size 60 gets 3.75. A later change of
  // fontSize does not update it.
  label->outlineWidth = fontSize / 16.0f;
  return label;
}

Engine::UIButton* Button(Engine::GameObject* parent, std::string name, std::string_view caption,
                         Engine::Vector2 position, Engine::Vector2 size, float fontSize) {
  Engine::UIImage* image = Image(parent, std::move(name), "button", position, size);
  image->border = kButtonBorder;
  Engine::GameObject* object = image->gameObject;
  // The caption is as large as the button and centred on it, so its position needs no adjusting
  // when the button's size changes.
  Label(object, "Text", caption, {0, 0}, size, fontSize);
  return object->AddComponent<Engine::UIButton>();
}

Engine::UIButton* PictureButton(Engine::GameObject* parent, std::string name, std::string_view sprite,
                                Engine::Vector2 position, Engine::Vector2 size) {
  return Image(parent, std::move(name), sprite, position, size)->gameObject->AddComponent<Engine::UIButton>();
}

}  // namespace UiKit
