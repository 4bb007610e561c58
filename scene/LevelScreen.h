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

// The HUD's strips at the top and the bottom of the canvas: the field a player sees lies
// between their inner edges (the bottom one higher while the ad banner shows).
inline constexpr float kTopY = 445.0f;
inline constexpr float kBottomY = -440.0f;
inline constexpr float kStripHeight = 74.0f;
inline constexpr float kHudTopEdge = kTopY - kStripHeight / 2;
inline constexpr float kHudBottomEdge = kBottomY + kStripHeight / 2;
inline constexpr const char* kDangerMarker = "DangerMarker";

struct Built {
  GamePlayManager* manager = nullptr;  // on the screen object: the component the game manager shows
  Engine::UIButton* btnPause = nullptr;
  Engine::UIButton* btnRocket = nullptr;
};

Built Build(GameSceneParts& parts, Engine::GameObject* screen);

}  // namespace LevelScreen
