/*
 * Works out what a level's wave data means: the kind of a wave, where its cells stand or start,
 * and which path they follow. The member functions pass a wave's own width, spacing and direction
 * to the free functions, which hold the arithmetic and share no state.
 */
#include "gameplay/MapData.h"

namespace Qelto {

std::string InfoMap::PathNameOf(const InfoEnemy& cell) const {
  if (namePath.empty()) return {};
  if (namePath.size() > 1 && !namePath[1].empty() && cell.Arrow != -1) return TrimPathName(namePath[1]);
  return TrimPathName(namePath[0]);
}

Engine::Vector3 InfoMap::SlotOf(const InfoEnemy& cell) const {
  return GridSlot(cell.dx, cell.dy, Width, Distance);
}

Engine::Vector3 InfoMap::MeteorStartOf(const InfoEnemy& cell) const {
  return GridMeteorStart(cell.dx, cell.dy, Width, Distance) +
         Engine::Vector3{MeteorOffsetX(idThienThach), 0.0f};
}

int InfoMap::CellCount() const {
  int count = 0;
  for (const auto& group : Grid) count += static_cast<int>(group.listEnemy.size());
  return count;
}

WaveKind MapData::KindOfWave(int index) const {
  if (IsBossWave(index)) return WaveKind::Boss;
  // An index outside the level falls back to Formation, which keeps the lookup below in bounds.
  if (index < 0 || index >= WaveCount()) return WaveKind::Formation;
  const InfoMap& info = lsInfo[static_cast<size_t>(index)];
  if (info.IsMeteorWave()) return WaveKind::Meteor;
  if (info.IsFormationWave()) return WaveKind::Formation;
  return WaveKind::Path;
}

Engine::Vector3 GridSlot(int dx, int dy, int width, float distance) {
  // With width 7 and distance 0.8, column 3 lies at (3 - 3.5) * 0.8 = -0.4 and row 2 at -1.6.
  return {(static_cast<float>(dx) - static_cast<float>(width) / 2.0f) * distance,
          -static_cast<float>(dy) * distance, 0.0f};
}

Engine::Vector3 GridMeteorStart(int dx, int dy, int width, float distance) {
  // Here the half width is a whole number: with width 7, column 3 gives 3 - 3 = 0.
  return {static_cast<float>(dx - width / 2), static_cast<float>(dy) * distance, 0.0f};
}

float MeteorOffsetX(int idThienThach) {
  if (idThienThach == kMeteorsDown) return 0.0f;
  return idThienThach == kMeteorsFromRight ? 12.0f : -12.0f;
}

std::string TrimPathName(std::string_view name) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = name.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return std::string(name.substr(first, name.find_last_not_of(kSpace) - first + 1));
}

std::string MapResourcePath(int level) { return "Maps/Map" + std::to_string(level); }

}  // namespace Qelto
