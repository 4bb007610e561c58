#pragma once
#include <string>
#include <string_view>

#include "platform/core/Vector.h"
#include "platform/render/Color.h"

namespace Engine {
class GameObject;
class UIButton;
class UIImage;
class UIText;
}  // namespace Engine

// Builders for the UI of the screens, in the game's one look: positions and sizes are canvas
// units (540 x 960, origin at the centre, y up) relative to the parent node.
namespace UiKit {

inline constexpr Engine::Color kTextColor{0xF4F1FF};
inline constexpr Engine::Color kAccentColor{0xFFD23F};
inline constexpr Engine::Color kDimColor{0x05030F, 0.7f};
inline constexpr Engine::Color kBarBack{0x1B1640};

// A node object with nothing to show (a group to move or switch as one).
Engine::GameObject* Node(Engine::GameObject* parent, std::string name, Engine::Vector2 position,
                         Engine::Vector2 size);
// A full-screen panel over its parent; it takes every press that reaches it, so nothing
// behind it is clicked.
Engine::GameObject* Screen(Engine::GameObject* parent, std::string name, std::string_view backdrop = {},
                           Engine::Color color = Engine::Color::White());
Engine::UIImage* Image(Engine::GameObject* parent, std::string name, std::string_view sprite,
                       Engine::Vector2 position, Engine::Vector2 size,
                       Engine::Color color = Engine::Color::White());
// The framed panel art, with corners that do not stretch.
Engine::UIImage* Frame(Engine::GameObject* parent, std::string name, Engine::Vector2 position,
                       Engine::Vector2 size);
Engine::UIText* Label(Engine::GameObject* parent, std::string name, std::string_view text,
                      Engine::Vector2 position, Engine::Vector2 size, float fontSize = 32.0f,
                      Engine::Color color = kTextColor);
// A button with the game's button art and a caption (the child "Text").
Engine::UIButton* Button(Engine::GameObject* parent, std::string name, std::string_view caption,
                         Engine::Vector2 position, Engine::Vector2 size, float fontSize = 34.0f);
// A button that is only a picture (a switch, an icon).
Engine::UIButton* PictureButton(Engine::GameObject* parent, std::string name, std::string_view sprite,
                                Engine::Vector2 position, Engine::Vector2 size);

}  // namespace UiKit
