/*
 * Reads a level's JSON text into a MapData and gathers the faults met on the way. After a size
 * check and the parse, ReadMap works down through waves, grid rows and cells, each step taking its
 * fields through a JsonReader that writes to one common JsonReport. Once the map is built, Locate
 * turns the document path of each reported problem into a wave, cell and field. The map is handed
 * back even when fields were wrong, so a caller has to look at the collected errors before using
 * it.
 */
#include "enemies/MapReader.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Resources.h"

namespace Qelto {

namespace {

using Json = nlohmann::json;

// Bounds that keep every number sane for play; a value beyond them is a typing mistake.
constexpr int kMaxWaves = 50;
constexpr int kMaxCells = 200;
// Limits a cell's dx as well as the wave's Width: dx counts from 0, so 12 allows 0 to 11.
constexpr int kMaxWidth = 12;
constexpr int kMaxRows = 16;
constexpr int kMaxHealth = 100000;
constexpr float kMaxCoordinate = 20.0f;
constexpr float kMaxDelay = 300.0f;
constexpr float kMaxSpeed = 50.0f;
// Also the ceiling for a cell's Speed, whereas a wave's Speed may go up to kMaxSpeed.
constexpr float kMaxTime = 20.0f;
// Counted in bytes, so a letter outside ASCII uses up two or more of the 40 in UTF-8.
constexpr size_t kMaxTextLength = 40;
// An entry curve or a meteor direction the loader does not know is played as its default
// (the rules warn of it), so any number of a sane size is read.
constexpr int kMinChoice = -1000;
constexpr int kMaxChoice = 1000;

// Each of these lists names the fields that one of the functions below reads; a new field has to
// be added in both places.
const std::vector<std::string_view> kMapFields = {"lsInfo", "haveBoss", "typeBoss"};
const std::vector<std::string_view> kWaveFields = {
    "TextWave", "Width",    "row",   "column",      "idThienThach", "posSafe",  "posUnSafe",
    "TypeSort", "Distance", "Bonus", "Time",        "Speed",        "namePath", "posStart",
    "rotation", "Count",    "Loop",  "isFreeStyle", "Grid"};
const std::vector<std::string_view> kGroupFields = {"listEnemy"};
const std::vector<std::string_view> kCellFields = {"Type", "Health", "dx", "dy", "Delay", "Speed", "Arrow"};

// Turns a problem's document path into wave, cell and field. Cells are numbered in spawn
// order, so the rows before the cell's own are counted from the (possibly partial) document.
MapFault Locate(const Json& root, const Engine::JsonProblem& problem) {
  const Engine::JsonPath& path = problem.path;
  MapFault fault{problem.file, 0, 0, {}, problem.message};
  auto it = path.begin();
  // Example: lsInfo[1].Grid[1].listEnemy[0].Type, with four cells in row 0, becomes wave 2, cell 5
  // (4 + 0 + 1), field Type. A path outside the wave list keeps its full text as the field, with
  // wave and cell left at 0.
  const bool inWave = path.size() >= 2 && path[0].key == "lsInfo" && path[1].index >= 0;
  if (!inWave) {
    fault.field = Engine::JsonPathText(path.begin(), path.end());
    return fault;
  }
  const long wave = path[1].index;
  fault.wave = static_cast<int>(wave) + 1;
  it += 2;
  const bool inCell = path.size() >= 6 && path[2].key == "Grid" && path[3].index >= 0 &&
                      path[4].key == "listEnemy" && path[5].index >= 0;
  if (inCell) {
    long before = 0;
    const Json* grid = nullptr;
    // The document may be partial or of the wrong shape here, so every step is tested before it is
    // indexed: operator[] on a const nlohmann object is undefined for a missing key.
    if (root.is_object() && root.contains("lsInfo") && root["lsInfo"].is_array() &&
        static_cast<size_t>(wave) < root["lsInfo"].size()) {
      const Json& info = root["lsInfo"][static_cast<size_t>(wave)];
      if (info.is_object() && info.contains("Grid") && info["Grid"].is_array()) grid = &info["Grid"];
    }
    for (long row = 0; grid && row < path[3].index && static_cast<size_t>(row) < grid->size(); ++row) {
      const Json& group = (*grid)[static_cast<size_t>(row)];
      // A row without a proper listEnemy adds nothing to the count, and the rows after it are
      // still counted.
      if (group.is_object() && group.contains("listEnemy") && group["listEnemy"].is_array()) {
        before += static_cast<long>(group["listEnemy"].size());
      }
    }
    fault.cell = static_cast<int>(before + path[5].index + 1);
    it += 4;
  }
  fault.field = Engine::JsonPathText(it, path.end());
  return fault;
}

// Text a level shows on screen: a banner caption or a path's name.
std::string Text(const Engine::JsonReader& node) {
  std::string text = node.AsString();
  // Text that is too long is still returned whole; the recorded error is what keeps the level from
  // being played.
  if (text.size() > kMaxTextLength)
    node.Error("is " + std::to_string(text.size()) + " bytes long; at most " +
               std::to_string(kMaxTextLength));
  return text;
}

float Coordinate(const Engine::JsonReader& node) { return node.AsFloatIn(-kMaxCoordinate, kMaxCoordinate); }

std::vector<Engine::Vector3> Positions(const Engine::JsonReader& list) {
  std::vector<Engine::Vector3> out;
  for (size_t i = 0; i < list.Size(); ++i) {
    const Engine::JsonReader xyz = list[i].AsArray(3);
    // A skipped entry leaves no gap, so the positions after it move up by one in the result.
    if (!xyz.IsPresent()) continue;
    out.push_back({Coordinate(xyz[0]), Coordinate(xyz[1]), Coordinate(xyz[2])});
  }
  return out;
}

InfoEnemy ReadCell(const Engine::JsonReader& value) {
  InfoEnemy cell;
  const Engine::JsonReader r = value.AsObject();
  // ReadGroup stores this default cell all the same, which keeps the later cells of the row at
  // their own index.
  if (!r.IsPresent()) return cell;
  r.Fields(kCellFields);
  // The position found in kTypeEnemyNames is cast straight to TypeEnemy, so that list must keep
  // the order of the enum.
  cell.Type = static_cast<TypeEnemy>(r.OneOf("Type", kTypeEnemyNames, static_cast<size_t>(cell.Type),
                                             Engine::JsonReader::Indices::Accepted));
  cell.Health = r.WholeIn("Health", 1, kMaxHealth, cell.Health);
  cell.dx = r.WholeIn("dx", 0, kMaxWidth - 1, cell.dx);
  cell.dy = r.WholeIn("dy", 0, kMaxRows - 1, cell.dy);
  cell.Delay = r.FloatIn("Delay", 0.0f, kMaxDelay, cell.Delay);
  cell.Speed = r.FloatIn("Speed", 0.0f, kMaxTime, cell.Speed);
  // Which way the cell faces: no number between.
  if (const int arrow = r.WholeIn("Arrow", -1, 1, cell.Arrow); arrow == 0)
    r.FieldError("Arrow", "must be 1 or -1");
  else
    cell.Arrow = arrow;
  return cell;
}

GroupEnemy ReadGroup(const Engine::JsonReader& value) {
  GroupEnemy group;
  const Engine::JsonReader r = value.AsObject();
  r.Fields(kGroupFields);
  const Engine::JsonReader cells = r.Array("listEnemy");
  group.listEnemy.reserve(cells.Size());
  for (size_t i = 0; i < cells.Size(); ++i) group.listEnemy.push_back(ReadCell(cells[i]));
  return group;
}

InfoMap ReadWave(const Engine::JsonReader& value) {
  InfoMap info;
  const Engine::JsonReader r = value.AsObject();
  if (!r.IsPresent()) return info;
  r.Fields(kWaveFields);
  info.TextWave = Text(r.Member("TextWave"));
  info.Width = r.WholeIn("Width", 1, kMaxWidth, info.Width);
  info.row = r.WholeIn("row", 0, kMaxCells, info.row);
  info.column = r.WholeIn("column", 0, kMaxCells, info.column);
  info.idThienThach = r.WholeIn("idThienThach", kMinChoice, kMaxChoice, info.idThienThach);
  // Both position lists are assigned outright, so unlike Bonus and namePath they keep nothing
  // InfoMap started with.
  info.posSafe = Positions(r.Array("posSafe"));
  info.posUnSafe = Positions(r.Array("posUnSafe"));
  info.TypeSort = r.WholeIn("TypeSort", kMinChoice, kMaxChoice, info.TypeSort);
  info.Distance = r.FloatIn("Distance", 0.1f, 2.0f, info.Distance);
  // A list in the file replaces the one InfoMap starts with instead of adding to it, so an empty
  // array gives no entries; when the field is absent the starting list stays.
  if (const Engine::JsonReader bonus = r.Array("Bonus"); bonus.IsPresent()) {
    info.Bonus.clear();
    for (size_t i = 0; i < bonus.Size(); ++i) info.Bonus.push_back(bonus[i].AsWholeIn(-1000, 1000));
  }
  info.Time = r.FloatIn("Time", 0.0f, kMaxTime, info.Time);
  info.Speed = r.FloatIn("Speed", 0.0f, kMaxSpeed, info.Speed);
  if (const Engine::JsonReader names = r.Array("namePath"); names.IsPresent()) {
    info.namePath.clear();
    for (size_t i = 0; i < names.Size(); ++i) info.namePath.push_back(Text(names[i]));
  }
  // Both coordinates are taken together or the default start stays as it is.
  if (const Engine::JsonReader xy = r.Member("posStart").AsArray(2); xy.IsPresent())
    info.posStart = {Coordinate(xy[0]), Coordinate(xy[1])};
  info.rotation = r.Bool("rotation", info.rotation);
  info.Count = r.WholeIn("Count", 0, kMaxCells, info.Count);
  info.Loop = r.Bool("Loop", info.Loop);
  info.isFreeStyle = r.Bool("isFreeStyle", info.isFreeStyle);
  const Engine::JsonReader grid = r.Array("Grid");
  // Every row is stored, even one with faults, so row indexes in the map match those in the file.
  for (size_t row = 0; row < grid.Size(); ++row) info.Grid.push_back(ReadGroup(grid[row]));
  return info;
}

// Reads the whole document, collecting every fault instead of stopping at the first.
MapData ReadMap(const Engine::JsonReader& root, std::vector<bool>& cleanWaves) {
  MapData map;
  const Engine::JsonReader r = root.AsObject();
  if (!r.IsPresent()) return map;
  r.Fields(kMapFields);
  map.haveBoss = r.Bool("haveBoss", map.haveBoss);
  // Only a boss level has a boss to name.
  if (map.haveBoss)
    map.typeBoss =
        static_cast<TypeBoss>(r.OneOf("typeBoss", kTypeBossNames, static_cast<size_t>(map.typeBoss),
                                      Engine::JsonReader::Indices::Accepted));
  const Engine::JsonReader waves = r.Array("lsInfo");
  // Too many waves give one error for the list, and none of them is read. cleanWaves then stays
  // empty, so MapParser::Parse checks no wave either.
  if (waves.Size() > kMaxWaves) {
    waves.Error("holds " + std::to_string(waves.Size()) + " waves; at most " + std::to_string(kMaxWaves));
    return map;
  }
  for (size_t w = 0; w < waves.Size(); ++w) {
    // The error count covers the whole document, so only its change across ReadWave tells about
    // this wave: 3 before and 3 after is clean, 3 and 4 is not. Warnings do not count.
    const size_t before = r.ErrorCount();
    map.lsInfo.push_back(ReadWave(waves[w]));
    // Pushed once for each wave pushed to lsInfo, because Parse uses the same index for both.
    cleanWaves.push_back(r.ErrorCount() == before);
  }
  return map;
}

}  // namespace

MapReading MapReader::Read(std::string_view text, std::string_view file, MapFaults& faults) {
  MapReading reading;
  constexpr size_t kMaxFileBytes = Engine::Resources::kMaxFileBytes;
  // Checked before parsing, so that an oversized text costs no parse. The fault has wave 0 and
  // cell 0 because it concerns the whole file.
  if (text.size() > kMaxFileBytes) {
    faults.errors.push_back({std::string(file),
                             0,
                             0,
                             {},
                             "the file is " + std::to_string(text.size()) + " bytes; a level is at most " +
                                 std::to_string(kMaxFileBytes)});
    return reading;
  }
  Engine::ParsedJson parsed = Engine::ParseJson(text, std::string(file));
  if (!parsed) {
    // Text that cannot be parsed yields this single fault and no map, so no rules are run on it.
    faults.errors.push_back(Locate(parsed.document, *parsed.problem));
    return reading;
  }
  const Json& root = parsed.document;
  Engine::JsonReport report;
  reading.map = ReadMap(Engine::JsonReader(root, std::string(file), report), reading.cleanWaves);
  // True for an empty array too, which lets the level rules judge a list with no waves; a missing
  // or mistyped lsInfo is kept from them.
  reading.hasWaveList = root.is_object() && root.contains("lsInfo") && root["lsInfo"].is_array();
  // Locate needs the document to count cells, so the problems are converted here while parsed,
  // which root refers to, is still alive.
  for (const Engine::JsonProblem& error : report.errors) faults.errors.push_back(Locate(root, error));
  for (const Engine::JsonProblem& warning : report.warnings) faults.warnings.push_back(Locate(root, warning));
  return reading;
}

}  // namespace Qelto
