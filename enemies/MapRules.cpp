/*
 * Judges a level already read into MapData and adds what it finds to the caller's MapFaults as
 * errors or warnings; the level itself is not changed. CheckLevel looks at whether there are waves
 * at all, while CheckWave takes one wave through its bonus list, its markers, the rules of its
 * kind and then its grid, cell by cell. The wave's kind is asked of the map once and passed down,
 * since it decides which fields matter. Most checks carry on after a finding, so one run can
 * report several; an early return marks a point where the rest would read missing entries or does
 * not apply.
 */
#include "enemies/MapRules.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "platform/core/CharConv.h"
#include "platform/core/Json.h"
#include "shell/TypeBullet.h"

namespace Qelto {

namespace {

using Engine::FormatFloat;

// More carrier draws than a wave ever needs (the reader takes at most 1000).
constexpr int kMaxBonusDraws = 20;
// None, after the last weapon, is no bonus. A carrier of any other number would switch the ship
// to a weapon it has not got, and it would stop firing.
constexpr int kNoWeapon = static_cast<int>(TypeBullet::None);
// With None at 8 the weapon kinds are 0 to 7; the range follows by itself when a weapon is added
// before None.
constexpr int kMaxWeaponKind = kNoWeapon - 1;
// The container sways kSway either way and shots hit only inside |x| < 3.6: a slot within 3
// stays in reach all the time, one beyond 3.6 + kSway never, and its bird could never be shot
// down, so the wave would never end.
constexpr float kMaxSlotX = 3.0f;
constexpr float kFieldHalfWidth = 3.6f;
constexpr float kFieldHalfHeight = 6.4f;
constexpr float kSway = 0.5f;

}  // namespace

// Wave 0 and cell 0 mean the finding belongs to no single wave or cell, as real waves and cells
// are counted from 1. A level with waves has nothing to answer for here.
void MapRules::CheckLevel(const MapData& map) {
  if (!map.lsInfo.empty()) return;
  if (map.haveBoss)
    Fault(0, 0, "lsInfo", "a boss level needs at least its boss wave");
  else
    Warn(0, 0, "lsInfo", "no waves and no boss: the level is won as soon as it starts");
}

// The index must lie inside lsInfo, as it is used unchecked; index 0 is reported as wave 1. Bonus
// and markers are checked for every kind, before the boss wave leaves.
void MapRules::CheckWave(const MapData& map, int index) {
  const InfoMap& info = map.lsInfo[static_cast<size_t>(index)];
  const int wave = index + 1;
  const WaveKind kind = map.KindOfWave(index);
  if (info.TextWave.empty()) Warn(wave, 0, "TextWave", "the banner caption is empty");
  CheckBonus(info, wave);
  for (size_t i = 0; i < info.posSafe.size(); ++i) CheckMarker(info.posSafe[i], wave, "posSafe", i);
  for (size_t i = 0; i < info.posUnSafe.size(); ++i) CheckMarker(info.posUnSafe[i], wave, "posUnSafe", i);
  // A boss wave stops here because the rules below demand cells, paths or speeds that it does not
  // use. Without this return an empty grid, which is right for a boss, would be an error.
  if (kind == WaveKind::Boss) {
    if (info.CellCount() > 0 || !info.Grid.empty())
      Warn(wave, 0, "Grid", "the boss wave spawns no cells; its grid is ignored");
    return;
  }
  if (kind == WaveKind::Meteor && (info.idThienThach < 0 || info.idThienThach > kMeteorsFromLeft))
    Warn(wave, 0, "idThienThach",
         std::to_string(info.idThienThach) +
             " is not a meteor direction (1 down, 2 from the right, 0 or 3 from the left); the meteors "
             "come from the left");
  if (kind == WaveKind::Formation && (info.TypeSort < 0 || info.TypeSort > 3))
    Warn(wave, 0, "TypeSort",
         std::to_string(info.TypeSort) +
             " is not an entry curve (0 to 2, 3 straight in); the wave enters straight");
  CheckKind(info, wave, kind);
  CheckGrid(info, wave, kind);
}

// The file name is copied into the fault, because file_ is only a view and the fault may outlive
// the text it points to.
void MapRules::Fault(int wave, int cell, std::string field, std::string problem) {
  faults_.errors.push_back({std::string(file_), wave, cell, std::move(field), std::move(problem)});
}

void MapRules::Warn(int wave, int cell, std::string field, std::string problem) {
  faults_.warnings.push_back({std::string(file_), wave, cell, std::move(field), std::move(problem)});
}

// Entries 0 and 1 are the fewest and most draws, and the weapon kinds follow from entry 2. A list
// shorter than two ends the check, since the lines below read both counts directly.
void MapRules::CheckBonus(const InfoMap& info, int wave) {
  const auto& bonus = info.Bonus;
  if (bonus.size() < 2) {
    Fault(wave, 0, "Bonus", "needs at least two entries: the fewest and the most carrier draws");
    return;
  }
  // Counts out of range only warn: 20 passes, while 21 and -1 are each reported and the level
  // still loads.
  for (size_t i = 0; i < 2; ++i) {
    const std::string field = "Bonus[" + std::to_string(i) + "]";
    if (bonus[i] > kMaxBonusDraws)
      Warn(wave, 0, field,
           std::to_string(bonus[i]) + " draws is more than " + std::to_string(kMaxBonusDraws));
    else if (bonus[i] < 0)
      Warn(wave, 0, field, std::to_string(bonus[i]) + " draws is below 0; it draws none");
  }
  if (bonus[0] > bonus[1]) {
    Warn(wave, 0, "Bonus",
         "fewest draws " + std::to_string(bonus[0]) + " is above most draws " + std::to_string(bonus[1]) +
             "; the wave draws " + std::to_string(bonus[0]));
  }
  if (bonus[1] > 0 && bonus.size() < 3) {
    Fault(wave, 0, "Bonus", "a wave with carrier draws needs at least one weapon kind from entry 2 on");
  }
  // None has to be tested before the range, or it would be refused as a number above 7. With {0,
  // 2, 5, 8, 9} the 5 passes, the 8 warns and the 9 is an error.
  for (size_t i = 2; i < bonus.size(); ++i) {
    const std::string field = "Bonus[" + std::to_string(i) + "]";
    if (bonus[i] == kNoWeapon)
      Warn(wave, 0, field, "8 is no weapon: its carriers drop nothing");
    else if (bonus[i] < 0 || bonus[i] > kMaxWeaponKind)
      Fault(wave, 0, field,
            std::to_string(bonus[i]) + " is not a weapon kind (0 to " + std::to_string(kMaxWeaponKind) + ")");
  }
}

// A marker exactly on the edge still counts as on the screen: x 3.6 passes and x 3.7 warns. Only x
// and y are compared.
void MapRules::CheckMarker(const Engine::Vector3& position, int wave, const char* field, size_t index) {
  if (std::fabs(position.x) > kFieldHalfWidth || std::fabs(position.y) > kFieldHalfHeight) {
    Warn(wave, 0, std::string(field) + "[" + std::to_string(index) + "]",
         "(" + FormatFloat(position.x) + ", " + FormatFloat(position.y) + ") is off the screen");
  }
}

// The lookup uses the trimmed name, and a name with nothing left after trimming counts as missing.
void MapRules::CheckPath(const std::string& name, int wave, size_t index) {
  const std::string field = "namePath[" + std::to_string(index) + "]";
  const std::string trimmed = TrimPathName(name);
  if (trimmed.empty()) {
    Fault(wave, 0, field, "a path wave needs a path name here");
  } else if (pathExists_ && !pathExists_(trimmed)) {
    Fault(wave, 0, field, "no path named \"" + Engine::Printable(trimmed) + "\" in the path library");
  }
}

// Boss waves never get here, so what remains after the meteor and formation returns is a path
// wave. A meteor wave leaves before the namePath check and may have an empty list.
void MapRules::CheckKind(const InfoMap& info, int wave, WaveKind kind) {
  if (kind == WaveKind::Meteor) {
    if (info.Speed <= 0.0f) Fault(wave, 0, "Speed", "a meteor wave needs a speed above 0");
    return;
  }
  if (info.namePath.empty()) {
    Fault(wave, 0, "namePath", "needs at least one entry (\"\" for a formation wave)");
    return;
  }
  if (kind == WaveKind::Formation) {
    if (info.Time <= 0.0f) Fault(wave, 0, "Time", "a formation wave needs an entry time above 0");
    return;
  }
  // There is no return here, so the default path and the speed are still checked and reported in
  // the same run. That is why the second entry needs its own size test below.
  if (info.namePath.size() < 2) {
    Fault(wave, 0, "namePath",
          "a path wave needs two entries: the default path and the alternative (may be \"\")");
  }
  CheckPath(info.namePath[0], wave, 0);
  if (info.namePath.size() >= 2 && !info.namePath[1].empty()) CheckPath(info.namePath[1], wave, 1);
  if (info.Speed <= 0.0f) Fault(wave, 0, "Speed", "a path wave needs a speed above 0");
}

void MapRules::CheckGrid(const InfoMap& info, int wave, WaveKind kind) {
  if (info.Grid.empty()) {
    Fault(wave, 0, "Grid", "a wave needs at least one cell, or it never ends");
    return;
  }
  std::map<std::pair<int, int>, int> slots;
  std::map<std::tuple<int, int, float>, int> meteorStarts;
  // Cells are numbered from 1 straight through the rows: after a first row of five, the second row
  // starts at cell 6.
  int counter = 0;
  for (size_t r = 0; r < info.Grid.size(); ++r) {
    const auto& row = info.Grid[r].listEnemy;
    if (row.empty()) Warn(wave, 0, "Grid[" + std::to_string(r) + "].listEnemy", "the row is empty");
    for (const InfoEnemy& cell : row) {
      ++counter;
      CheckCell(info, cell, wave, counter, kind);
      if (kind == WaveKind::Meteor) {
        // Meteors may share a start as long as their delays differ. In both maps emplace keeps the
        // first cell, so a third cell in the same place also names the first one.
        auto [it, added] = meteorStarts.emplace(std::tuple{cell.dx, cell.dy, cell.Delay}, counter);
        if (!added) {
          Warn(wave, counter, "Delay", "starts where and when cell " + std::to_string(it->second) + " does");
        }
      } else {
        auto [it, added] = slots.emplace(std::pair{cell.dx, cell.dy}, counter);
        if (!added) {
          Warn(wave, counter, "dx",
               "slot (" + std::to_string(cell.dx) + ", " + std::to_string(cell.dy) +
                   ") is already taken by cell " + std::to_string(it->second));
        }
      }
    }
  }
}

void MapRules::CheckCell(const InfoMap& info, const InfoEnemy& cell, int wave, int counter, WaveKind kind) {
  const bool meteor = IsMeteorKind(cell.Type);
  if (kind == WaveKind::Meteor && !meteor) {
    Fault(wave, counter, "Type",
          std::string(ToName(cell.Type)) + " is not a meteor kind (ThienThach1 to ThienThach3)");
  } else if (kind != WaveKind::Meteor && meteor) {
    Fault(wave, counter, "Type",
          std::string(ToName(cell.Type)) + " is a meteor kind; this wave uses enemies");
  }
  // Columns count from 0, so a width of 7 holds dx 0 to 6 and dx 7 warns.
  if (cell.dx >= info.Width) {
    Warn(wave, counter, "dx",
         "column " + std::to_string(cell.dx) + " is outside the grid width " + std::to_string(info.Width));
  }
  // Meteors fall past instead of holding a slot, so reach matters only for the other kinds. A slot
  // at x 3 passes, 3.5 warns and 4.1 is an error; the 1e-4 keeps rounding from flagging a slot
  // meant to sit at 3.
  if (kind != WaveKind::Meteor) {
    const float x = info.SlotOf(cell).x;
    if (std::fabs(x) >= kFieldHalfWidth + kSway) {
      Fault(wave, counter, "dx",
            "slot x " + FormatFloat(x) + " is out of the shots' reach (|x| < 4.1): the wave would never end");
    } else if (std::fabs(x) > kMaxSlotX + 1e-4f) {
      Warn(wave, counter, "dx", "slot x " + FormatFloat(x) + " is out of reach part of the time (|x| <= 3)");
    }
  }
  if (kind == WaveKind::Formation && cell.Speed <= 0.0f) {
    Fault(wave, counter, "Speed", "a formation cell needs an entry speed factor above 0");
  }
}

}  // namespace Qelto
