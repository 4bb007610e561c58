/*
 * Registers the init and game scenes by name, each with its builder.
 */
#include "scene/Scenes.h"

#include "platform/core/World.h"
#include "scene/GameScene.h"
#include "scene/InitScene.h"

void RegisterScenes(Engine::World& world) {
  world.RegisterScene(kInitSceneName, BuildInitScene);
  world.RegisterScene(kGameSceneName, BuildGameScene);
}
