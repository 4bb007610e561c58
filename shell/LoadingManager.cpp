/*
 * Runs the loading screen that comes before a level. Init starts the Progress routine, which shows
 * a random tip, fills the bar step by step, lets the level loader read ahead at the halfway point
 * and has it build the level at the end. The tips are read from a text resource on first need and
 * kept; each line is trimmed and checked as UTF-8, so one bad line costs only that tip.
 */
#include "shell/LoadingManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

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
  // The backward search stops at `begin`, so a string of blanks gives an empty range rather than
  // one that ends before it starts.
  auto end = std::find_if_not(s.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
  return std::string(begin, end);
}

std::string Upper(std::string s) {
  // Works byte by byte: in the C locale only a to z change, and the bytes of longer UTF-8
  // characters pass through intact.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// past U+10FFFF. The text renderer would show anything else as boxes, or not at all.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    // Length 0 means a byte that cannot start a character; the second test catches a character cut
    // off by the end of the text.
    if (length == 0 || i + length > text.size()) return false;
    // The mask strips the length bits from the lead byte. For C3 A9 the length is 2, the mask 0x1F
    // and the lead gives 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length, the lowest code that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::vector<std::string> LoadingManager::LoadTips(const std::string& resource) {
  Engine::Loaded<std::string> text = Engine::Resources::LoadText(resource);
  if (!text) {
    Engine::Log::Warning(resource + ": the loading screen shows no tips");
    return {};
  }
  std::vector<std::string> tips;
  size_t start = 0;
  // On the last line `end` is the text's size, so `start` becomes size + 1 and the loop ends. Text
  // ending in a newline gives one more, empty line, which SplitTips drops.
  for (int line = 1; start <= text->size(); ++line) {
    size_t end = std::min(text->find('\n', start), text->size());
    for (std::string& tip : SplitTips(text->substr(start, end - start))) {
      if (IsUtf8(tip))
        tips.push_back(std::move(tip));
      else
        Engine::Log::Error(text.file + ": line " + std::to_string(line) +
                           ": not UTF-8 text; the tip is left out");
    }
    start = end + 1;
  }
  if (tips.empty())
    Engine::Log::Error(text.file + ": has no tips (every line is empty); the loading screen shows no tips");
  return tips;
}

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
  // Comes before StartRoutine because a switched-off object ends its routines.
  gameObject->SetActive(true);
  GetWorld().SetTimeScale(1.0f);
  // A second Init during loading restarts the bar instead of running two routines that would each
  // build the level.
  StopAllRoutines();
  StartRoutine(Progress());
}

void LoadingManager::ShowTip() {
  if (!tipsLoaded_) {
    // Set before the read, so a missing file is tried and logged once, not at every loading
    // screen.
    tipsLoaded_ = true;
    tips_ = LoadTips(tipsResource);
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
  bool prepared = false;
  while (value < maxDx) {
    // Clamped so that the last step lands exactly on maxDx, which ends the loop with a full bar.
    value = std::min(value + kStep, maxDx);
    co_await Engine::Wait(GetWorld().DeltaTime() / speed);
    if (imgProgress) {
      imgProgress->size = {value, height};
      // The position is the bar's centre. With `left` at -50 and a value of 40 the centre is -30,
      // so the bar spans -50 to -10.
      imgProgress->transform->localPosition.x = left + value / 2;
    }
    // Halfway, long after the screen's first frames have made its labels.
    if (!prepared && value >= maxDx / 2) {
      prepared = true;
      if (loadMap) loadMap->Prepare();
    }
  }
  // The order matters to the callbacks: onLoadingFinished runs before the level is built,
  // onLevelStarted after it.
  if (onLoadingFinished) onLoadingFinished();
  if (loadMap) loadMap->Init();
  if (onLevelStarted) onLevelStarted();
  // Last: switching the screen off ends this routine.
  gameObject->SetActive(false);
}
