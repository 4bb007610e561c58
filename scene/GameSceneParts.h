#pragma once
#include <vector>

namespace Engine {
class Component;
class GameObject;
class UIButton;
class World;
}  // namespace Engine

class GameManager;
class LoadingManager;
class SoundManager;

// What the builders of scene "Game" hand each other: the shared objects, and the screens
// as they are made. Each screen's builder takes it and fills in its own part.
struct GameSceneParts {
  explicit GameSceneParts(Engine::World& w) : world(w) {}

  Engine::World& world;
  GameManager* gameManager = nullptr;
  SoundManager* soundManager = nullptr;
  Engine::GameObject* canvas = nullptr;  // the UI root: the four screens, then the loading screen

  // The level's pools live under the in-level screen, so that leaving play switches them off.
  Engine::GameObject* playField = nullptr;        // world-space root, at the origin
  Engine::GameObject* levelContainer = nullptr;   // enemies and the boss (the level loader sits here)
  Engine::GameObject* meteorContainer = nullptr;  // meteors
  Engine::GameObject* playerBullets = nullptr;    // the ship's shots
  Engine::GameObject* enemyBullets = nullptr;     // bombs, eggs and missiles
  Engine::GameObject* items = nullptr;            // pickups
  Engine::GameObject* effects = nullptr;          // explosions and sparks
  Engine::GameObject* hud = nullptr;              // the in-level labels and buttons

  // What the back key (Esc) clicks: each screen's builder adds its panels' ways back before
  // its own. The home screen's question before quitting.
  std::vector<Engine::UIButton*> backButtons;
  Engine::GameObject* quitPanel = nullptr;
};
