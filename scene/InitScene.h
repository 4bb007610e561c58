#pragma once

namespace Engine {
class World;
}

inline constexpr const char* kInitSceneName = "Init";

// The start-up scene: one object carrying InitGame, which moves on to scene "Game".
void BuildInitScene(Engine::World& world);
