#pragma once

namespace Engine {
class World;
}

// Registers the game's scenes with the world: "Init" (the start-up scene, loaded first) and
// "Game". The program loads "Init" after calling this.
void RegisterScenes(Engine::World& world);
