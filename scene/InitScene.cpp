/*
 * Creates the single object whose InitGame component runs the start-up.
 */
#include "scene/InitScene.h"

#include "platform/core/World.h"
#include "shell/InitGame.h"

void BuildInitScene(Engine::World& world) { world.CreateObject("InitGame")->AddComponent<InitGame>(); }
