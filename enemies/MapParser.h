#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/MapData.h"

namespace Qelto {

// One thing wrong with a level file.
struct MapFault {
  std::string file;
  int wave = 0;         // counted from 1; 0 when the fault concerns the whole file
  int cell = 0;         // spawn order within the wave, counted from 1; 0 when no cell applies
  std::string field;    // "Bonus[2]", "Type", "Grid[1].listEnemy"; empty when no field applies
  std::string problem;  // what is wrong, in words

  // "FILE: wave N, cell M: field: problem", leaving out the parts that do not apply.
  std::string Message() const;
};

// Tells whether a named waypoint path exists; an empty function skips that check.
using PathExists = std::function<bool(const std::string& name)>;

struct MapParseResult {
  std::optional<MapData> map;  // present only when the file has no fault
  std::vector<MapFault> faults;
};

// Level files are JSON objects that mirror MapData field for field; enumerations are written by
// name ("Enemy4", "Boss2"), or accepted as their numbers.
class MapParser {
 public:
  // Reads a level file and checks it against the rules the loader relies on. Never throws;
  // every fault names the file, the wave, the cell and the field it was found in.
  static MapParseResult Parse(std::string_view text, std::string_view file,
                              const PathExists& pathExists = {});
  // The rules a level must follow to be played: list lengths, template indices, slots inside the
  // play field, path names, the boss level's shape.
  static std::vector<MapFault> Validate(const MapData& map, std::string_view file,
                                        const PathExists& pathExists = {});
  // Loads level n from resource "Maps/Map<n>" in the data folder and checks it. Every fault goes
  // to the log as an error; nothing comes back when there is any.
  static std::optional<MapData> Load(int level, const PathExists& pathExists = {});
  // The level as file text, in the layout of the shipped files: a value that fits on one line
  // stays on one line.
  static std::string Write(const MapData& map);
};

}  // namespace Qelto
