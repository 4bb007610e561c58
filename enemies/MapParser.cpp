/*
 * Joins the steps between level text and a checked MapData. Parse runs MapReader and then MapRules
 * over one shared MapFaults, so faults of both kinds come back together, and it hands out a map
 * only when no error was collected. Load does this for a numbered resource and logs the outcome,
 * while Validate applies the same rules to a map already in memory.
 */
#include "enemies/MapParser.h"

#include <utility>

#include "enemies/MapReader.h"
#include "enemies/MapWriter.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace Qelto {

std::string MapFault::Message() const {
  std::string text = file + ":";
  if (wave > 0) text += " wave " + std::to_string(wave) + (cell > 0 ? "," : ":");
  if (cell > 0) text += " cell " + std::to_string(cell) + ":";
  if (!field.empty()) text += " " + field + ":";
  return text + " " + problem;
}

MapParseResult MapParser::Parse(std::string_view text, std::string_view file, const PathExists& pathExists) {
  MapFaults faults;
  MapReading reading = MapReader::Read(text, file, faults);
  MapParseResult result;
  if (reading.map) {
    MapRules rules(file, pathExists, faults);
    if (reading.hasWaveList) rules.CheckLevel(*reading.map);
    // A misread wave may hold fallback values, and checking those could report faults the file
    // does not contain.
    for (size_t w = 0; w < reading.cleanWaves.size(); ++w)
      if (reading.cleanWaves[w]) rules.CheckWave(*reading.map, static_cast<int>(w));
    // Has to be tested before errors is moved from below; warnings alone do not hold the map back.
    if (faults.errors.empty()) result.map = std::move(reading.map);
  }
  result.faults = std::move(faults.errors);
  result.warnings = std::move(faults.warnings);
  return result;
}

MapFaults MapParser::Validate(const MapData& map, std::string_view file, const PathExists& pathExists) {
  MapFaults faults;
  MapRules rules(file, pathExists, faults);
  rules.CheckLevel(map);
  for (int w = 0; w < map.WaveCount(); ++w) rules.CheckWave(map, w);
  return faults;
}

std::optional<MapData> MapParser::Load(int level, const PathExists& pathExists) {
  Engine::Loaded<std::string> text = Engine::Resources::LoadText(MapResourcePath(level));
  if (!text) return std::nullopt;  // already logged by the resource loader
  MapParseResult result = Parse(*text, text.file, pathExists);
  for (const MapFault& fault : result.faults) Engine::Log::Error(fault.Message());
  for (const MapFault& fault : result.warnings) Engine::Log::Warning(fault.Message());
  // A member is not moved implicitly on return, so without std::move the whole level would be
  // copied.
  return std::move(result.map);
}

std::string MapParser::Write(const MapData& map) { return MapWriter::Write(map); }

}  // namespace Qelto
