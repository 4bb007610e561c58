#include "shell/LoadingManager.h"

#include <algorithm>
#include <cctype>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "shell/LevelLoader.h"

namespace {

std::string Trim(const std::string& s) {
  auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(s.begin(), s.end(), isSpace);
  auto end = std::find_if_not(s.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
  return std::string(begin, end);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<std::string> LoadingManager::SplitTips(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    std::string tip = Trim(line);
    if (!tip.empty()) lines.push_back(std::move(tip));
    line.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\r')
      flush();
    else
      line += c;
  }
  flush();
  return lines;
}

void LoadingManager::Init() {
  gameObject->SetActive(true);
  GetWorld().SetTimeScale(1.0f);
  StopAllRoutines();
  StartRoutine(Progress());
}

void LoadingManager::ShowTip() {
  if (!tipsLoaded_) {
    tipsLoaded_ = true;
    Engine::Loaded<std::string> text = Engine::Resources::LoadText(tipsResource);
    if (!text)
      Engine::Log::Warning(tipsResource + ": the loading screen shows no tips");
    else if ((tips_ = SplitTips(*text)).empty())
      Engine::Log::Error(text.file + ": has no tips (every line is empty); the loading screen shows no tips");
  }
  if (!txtTips) return;
  if (tips_.empty()) {
    txtTips->SetText("");
    return;
  }
  int pick = GetWorld().Rng().Range(0, static_cast<int>(tips_.size()));
  txtTips->SetText("Tips:" + Upper(tips_[static_cast<size_t>(pick)]));
}

Engine::Routine LoadingManager::Progress() {
  value = 0.0f;
  ShowTip();
  if (onLoadingStarted) onLoadingStarted();
  float height = imgProgress ? imgProgress->size.y : 0.0f;
  // The bar grows from its left end, which stays where it is.
  float left = imgProgress ? imgProgress->transform->localPosition.x - imgProgress->size.x / 2 : 0.0f;
  while (value < maxDx) {
    value = std::min(value + kStep, maxDx);
    co_await Engine::Wait(GetWorld().DeltaTime() / speed);
    if (imgProgress) {
      imgProgress->size = {value, height};
      imgProgress->transform->localPosition.x = left + value / 2;
    }
  }
  if (onLoadingFinished) onLoadingFinished();
  if (loadMap) loadMap->Init();
  // Last: switching the screen off ends this routine.
  gameObject->SetActive(false);
}
