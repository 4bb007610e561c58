#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace Engine {
class GameObject;
class UIScrollView;
}  // namespace Engine

class SelectLevelManager;

// The path of the level map: a segment at every fourth line point, open up to the button
// of the first locked level (where the open segments march forward endlessly) and locked
// beyond. Sits on the map's content at its origin, beside the level buttons, so that line
// points and button positions share one space.
class Lines : public Engine::Component {
 public:
  static constexpr int kPointsPerSegment = 4;
  static constexpr float kReachDistance = 0.5f;  // a segment nearer than this to the target is at it
  static constexpr float kMarchTime = 0.8f;

  std::string go = "MapLine";  // template of one segment (an image)
  std::array<std::string, 2> spriteLines{"map_line_open", "map_line_locked"};
  std::vector<Engine::GameObject*> linesActive;
  std::vector<Engine::GameObject*> linesDisable;
  SelectLevelManager* selectLevel = nullptr;
  int max = 0;  // the "max" the path was last drawn for
  Engine::UIScrollView* scroll = nullptr;
  std::vector<Engine::Vector2> pathData;  // line points, from level 1 upward

  // Lays the segments along pathData (runs on start).
  void Build();
  // Brings the path up to the stored "max" and logs "<stored>/<drawn>" (each showing).
  void CheckLines();
  bool IsDone() const { return isDone_; }

 protected:
  void Start() override;

 private:
  Engine::Vector2 TargetPosition(int index) const;
  void March(Engine::GameObject& segment, Engine::GameObject& next);
  Engine::Vector2 Home(const Engine::GameObject& segment) const;

  bool isDone_ = false;
  bool built_ = false;
  std::vector<Engine::GameObject*> segments_;  // every segment, in path order
};
