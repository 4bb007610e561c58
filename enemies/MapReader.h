#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "enemies/MapFault.h"
#include "gameplay/MapData.h"

namespace Qelto {

// What a level file holds, read field by field into the model.
struct MapReading {
  std::optional<MapData> map;    // absent when the text is no JSON object
  bool hasWaveList = false;      // "lsInfo" is a list, so the level's shape can be checked
  std::vector<bool> cleanWaves;  // per wave: read without an error, so its rules can be checked
};

// Reads level files: JSON objects that mirror MapData field for field; kinds are written by
// name ("Enemy4", "Boss2"), or accepted as their numbers. Every error names the file, the
// wave, the cell and the field it was found in, and every one is reported, not just the
// first; a field the reader does not know is a warning and is ignored. Never throws.
class MapReader {
 public:
  static MapReading Read(std::string_view text, std::string_view file, MapFaults& faults);
};

}  // namespace Qelto
