#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {
class UINode;
class UIText;
}  // namespace Engine

class LevelLoader;

// The screen over the level while it is entered: a random tip and a bar that fills by 2.0
// per frame (it measures no work); halfway the level loader reads ahead, and once the bar is
// full it builds the level.
class LoadingManager : public Engine::Component {
 public:
  static constexpr float kStep = 2.0f;

  LevelLoader* loadMap = nullptr;
  float maxDx = 520.0f;  // full width of the bar, canvas units
  float value = 0.0f;    // current width of the bar
  Engine::UINode* imgProgress = nullptr;
  float speed = 5.0f;  // divides each step's wait, so that every frame makes a step
  Engine::UIText* txtTips = nullptr;
  std::string tipsResource = "Tut";  // one tip per line

  // Set by the in-level screen: the level enters LOADING when the bar starts, and the
  // ship's dead flag is cleared just before the loader runs.
  std::function<void()> onLoadingStarted;
  std::function<void()> onLoadingFinished;
  // ... and play takes up its pace once the loader has started the level.
  std::function<void()> onLevelStarted;

  // Switches the screen on, sets the time scale to 1 and starts filling the bar.
  void Init();

  // The non-empty lines of a tips text, trimmed.
  static std::vector<std::string> SplitTips(const std::string& text);
  // The tips of a resource. A missing file, one without tips, and a line that is not UTF-8
  // text (left out) are logged with the file and the line.
  static std::vector<std::string> LoadTips(const std::string& resource);

 private:
  Engine::Routine Progress();
  void ShowTip();

  std::vector<std::string> tips_;
  bool tipsLoaded_ = false;
};
