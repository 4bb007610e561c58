#pragma once
#include <string>
#include <string_view>

namespace Engine {
class GameObject;
}

struct GameSceneParts;

// A screen that is only its title and a button back home, for screens whose own builder
// has not been written yet. Switched off; its UINode is the component the manager shows.
Engine::GameObject* BuildPlaceholderScreen(GameSceneParts& parts, std::string name, std::string_view title,
                                           std::string_view backCaption = "BACK");
