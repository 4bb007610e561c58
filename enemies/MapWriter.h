#pragma once
#include <string>

#include "gameplay/MapData.h"

namespace Qelto {

// Level files as the shipped ones are laid out: a value that fits on one line stays on one
// line, so a cell reads as one row.
class MapWriter {
 public:
  static std::string Write(const MapData& map);
};

}  // namespace Qelto
