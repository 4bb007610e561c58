#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class UIButton;
class UIText;
}  // namespace Engine

// The records panel of the home screen: each level's best score, its stars and its time, the
// best endless run, the ten best endless runs with their dates and the daily challenge's best.
// Filled from the settings store each time it opens.
class PanelRecords : public Engine::Component {
 public:
  std::vector<Engine::UIText*> levelLines;  // one a level, from level 1
  std::vector<Engine::UIText*> topLines;    // one a place of the top ten
  Engine::UIText* txtEndless = nullptr;
  Engine::UIText* txtDaily = nullptr;

  // After the press animation, the panel closes.
  void ClickExit(Engine::UIButton& pressed);

 protected:
  void OnEnable() override;
};
