#pragma once

namespace Engine {
class Component;
}

class LoadingManager;
struct GameSceneParts;

// One builder per screen of scene "Game", each in its own file. A builder makes its panel
// under parts.canvas (switched off unless it is the home screen) and returns the screen's
// component, which the game manager shows and hides.
Engine::Component* BuildHomeScreen(GameSceneParts& parts);
Engine::Component* BuildSelectLevelScreen(GameSceneParts& parts);
Engine::Component* BuildGamePlayScreen(GameSceneParts& parts);
Engine::Component* BuildShopScreen(GameSceneParts& parts);
// Over the other four; built last.
LoadingManager* BuildLoadingScreen(GameSceneParts& parts);
