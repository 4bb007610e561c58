#pragma once
#include <string>
#include <vector>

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

// What reading or checking a level found: errors keep it from being played; warnings name
// what is played in a way the writer may not have meant.
struct MapFaults {
  std::vector<MapFault> errors;
  std::vector<MapFault> warnings;
};

}  // namespace Qelto
