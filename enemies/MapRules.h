#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "enemies/MapFault.h"
#include "gameplay/MapData.h"

namespace Qelto {

// Tells whether a named waypoint path exists; an empty function skips that check.
using PathExists = std::function<bool(const std::string& name)>;

// The rules a level must follow to be played: what would hang play, crash it or make it read
// past a table is an error (list lengths, template indices, path names, a wave without cells,
// a bird the shots can never reach, a weapon the ship has not got). What the loader plays in
// its own way (an empty caption or grid row, two cells in one slot, a column past the width, a
// slot or marker off the field, many carrier draws, an entry curve or meteor direction it does
// not know, a level with nothing in it, the boss wave's grid) is a warning.
class MapRules {
 public:
  MapRules(std::string_view file, const PathExists& pathExists, MapFaults& faults)
      : file_(file), pathExists_(pathExists), faults_(faults) {}

  void CheckLevel(const MapData& map);
  // The wave at `index` (from 0), once it is read without an error.
  void CheckWave(const MapData& map, int index);

 private:
  void Fault(int wave, int cell, std::string field, std::string problem);
  void Warn(int wave, int cell, std::string field, std::string problem);
  void CheckBonus(const InfoMap& info, int wave);
  void CheckMarker(const Engine::Vector3& position, int wave, const char* field, size_t index);
  void CheckPath(const std::string& name, int wave, size_t index);
  void CheckKind(const InfoMap& info, int wave, WaveKind kind);
  void CheckGrid(const InfoMap& info, int wave, WaveKind kind);
  void CheckCell(const InfoMap& info, const InfoEnemy& cell, int wave, int counter, WaveKind kind);

  std::string_view file_;
  const PathExists& pathExists_;
  MapFaults& faults_;
};

}  // namespace Qelto
