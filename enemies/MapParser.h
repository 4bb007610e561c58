#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/MapFault.h"
#include "enemies/MapRules.h"
#include "gameplay/MapData.h"

namespace Qelto {

struct MapParseResult {
  std::optional<MapData> map;  // present only when the file has no error
  std::vector<MapFault> faults;
  std::vector<MapFault> warnings;  // the level plays, maybe not as its writer meant
};

// A level file from text to a level that may be played, and back: MapReader reads the fields,
// MapRules checks them, MapWriter writes them.
class MapParser {
 public:
  // Reads a level file and checks it against the rules the loader relies on. Never throws;
  // every fault names the file, the wave, the cell and the field it was found in.
  static MapParseResult Parse(std::string_view text, std::string_view file,
                              const PathExists& pathExists = {});
  // The rules for a level made in code.
  static MapFaults Validate(const MapData& map, std::string_view file, const PathExists& pathExists = {});
  // Loads level n from resource "Maps/Map<n>" in the data folder and checks it. Errors and
  // warnings go to the log; nothing comes back when there is an error.
  static std::optional<MapData> Load(int level, const PathExists& pathExists = {});
  // The level as file text, in the layout of the shipped files.
  static std::string Write(const MapData& map);
};

}  // namespace Qelto
