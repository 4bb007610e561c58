#pragma once

class GamePlayManager;
struct GameSceneParts;

// The in-level panels (pause, level complete, game over and its continue panel), built over
// the in-level screen and handed to its manager in place of any it had. Needs the screen
// built (the manager on its object).
void BuildLevelPanels(GameSceneParts& parts, GamePlayManager& manager);
