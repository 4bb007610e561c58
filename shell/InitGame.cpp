#include "shell/InitGame.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "shell/GameManager.h"

void InitGame::Awake() {
  Engine::GameObject* object = GetWorld().CreateObject("GameManager");
  object->AddComponent<GameManager>();
}

// The switch waits for the first frame: a scene cannot be replaced while it is still waking.
void InitGame::Start() { GetWorld().LoadScene(kGameScene); }
