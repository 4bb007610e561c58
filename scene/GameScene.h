#pragma once

namespace Engine {
class World;
}

inline constexpr const char* kGameSceneName = "Game";

// The whole game's scene: the application objects first (game manager, event dispatcher,
// sound manager), then the UI canvas with the four screens and the loading screen.
void BuildGameScene(Engine::World& world);
