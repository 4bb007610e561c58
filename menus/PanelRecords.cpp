/*
 * Fills the records panel's text lines each time it is enabled, reading from LevelRecords and
 * LevelStars and keeping no copy. A line with nothing to show gets a dash or a short notice, and
 * text pointers that are null are skipped.
 */
#include "menus/PanelRecords.h"

#include <cstdio>
#include <string>

#include "gameplay/LevelRecords.h"
#include "gameplay/LevelStars.h"
#include "platform/ui/UIText.h"
#include "shell/Extensions.h"

namespace {

// "3  ★★☆  1,240  1:05", or the level and a dash before it is won.
std::string LevelLine(Engine::World& world, int level) {
  const int score = LevelRecords::BestScore(world, level);
  // A best score of 0 or less counts as not won, so stars and time are not read.
  if (score <= 0) return std::to_string(level) + "  -";
  const int stars = LevelStars::Best(world, level);
  std::string line = std::to_string(level) + "  ";
  for (int i = 0; i < LevelStars::kMost; ++i) line += i < stars ? "\u2605" : "\u2606";
  const int seconds = LevelRecords::BestSeconds(world, level);
  char rest[48];
  // 65 seconds print as 1:05; minutes are not split into hours, so 3600 seconds print as 60:00.
  std::snprintf(rest, sizeof rest, "  %d  %d:%02d", score, seconds / 60, seconds % 60);
  return line + rest;
}

}  // namespace

void PanelRecords::OnEnable() {
  Engine::World& world = GetWorld();
  for (size_t i = 0; i < levelLines.size(); ++i)
    if (levelLines[i]) levelLines[i]->SetText(LevelLine(world, static_cast<int>(i) + 1));
  const std::vector<LevelRecords::Endless> top = LevelRecords::TopEndless(world);
  for (size_t i = 0; i < topLines.size(); ++i) {
    if (!topLines[i]) continue;
    std::string line = std::to_string(i + 1) + ".  ";
    // Places past the end of the stored list show a dash: with 3 runs, the fourth line reads "4.
    // -".
    if (i < top.size())
      line += std::to_string(top[i].score) + "  L" + std::to_string(top[i].level) + "  " +
              LevelRecords::DateText(top[i].date);
    else
      line += "-";
    topLines[i]->SetText(line);
  }
  const LevelRecords::Endless best = LevelRecords::EndlessBest(world);
  if (txtEndless)
    txtEndless->SetText(best.score > 0 ? "ENDLESS BEST: " + std::to_string(best.score) + " (level " +
                                             std::to_string(best.level) + ")"
                                       : std::string("ENDLESS BEST: -"));
  const LevelRecords::Endless daily = LevelRecords::DailyBest(world);
  // The test is on the date and not the score, so a dated daily entry with a score of 0 still
  // shows.
  if (txtDaily)
    txtDaily->SetText(daily.date > 0
                          ? "DAILY " + LevelRecords::DateText(daily.date) + ": " + std::to_string(daily.score)
                          : std::string("DAILY: not played yet"));
}

void PanelRecords::ClickExit(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { Qelto::Extensions::Hide(*this); });
}
