#pragma once

namespace Engine {
class GameObject;
class UIButton;
}  // namespace Engine

class GamePlayManager;
struct GameSceneParts;

// The in-level screen's own parts: the head-up display (parts.hud), the wave presenter with
// its banner and zone markers, the level loader on parts.levelContainer, and the notice shown
// when a level cannot be loaded. Needs the containers of parts.playField already built; the
// enemies, bosses and panels are added by their own builders.
namespace LevelScreen {

inline constexpr const char* kSafeMarker = "SafeMarker";
inline constexpr const char* kDangerMarker = "DangerMarker";

struct Built {
  GamePlayManager* manager = nullptr;  // on the screen object: the component the game manager shows
  Engine::UIButton* btnPause = nullptr;
  Engine::UIButton* btnRocket = nullptr;
};

Built Build(GameSceneParts& parts, Engine::GameObject* screen);

}  // namespace LevelScreen
