/*
 * Turns a level into JSON text. Write copies the model into an ordered tree, so the keys come out
 * in the order they are assigned, and Print then lays the tree out. Print asks Inline for the
 * one-line form of each value and splits only containers that are too wide.
 */
#include "enemies/MapWriter.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/CharConv.h"

namespace Qelto {

namespace {

using OrderedJson = nlohmann::ordered_json;
using Engine::FormatFloat;

// Counts the indent, the key and the value in bytes, but not the comma that may follow.
constexpr size_t kLineWidth = 110;

// Builds the text recursively because the library's own compact dump puts no space after commas
// and colons; this gives {"dx": 1, "dy": 2}.
std::string Inline(const OrderedJson& value) {
  if (value.is_object()) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) text += ", ";
      first = false;
      // Wrapping the key in a JSON value lets dump add the quotes and escapes.
      text += OrderedJson(key).dump() + ": " + Inline(member);
    }
    return text + "}";
  }
  if (value.is_array()) {
    std::string text = "[";
    for (size_t i = 0; i < value.size(); ++i) {
      if (i > 0) text += ", ";
      text += Inline(value[i]);
    }
    return text + "]";
  }
  return value.dump();
}

// The caller has already written the indent and the key; prefix is that key's length. At indent 8
// without a key, a 102-byte value just fits and one of 103 is split.
void Print(const OrderedJson& value, size_t indent, size_t prefix, std::string& out) {
  std::string flat = Inline(value);
  const bool container = value.is_object() || value.is_array();
  if (!container || value.empty() || indent + prefix + flat.size() <= kLineWidth) {
    out += flat;
    return;
  }
  const std::string inner(indent + 2, ' ');
  out += value.is_object() ? "{\n" : "[\n";
  size_t i = 0;
  // For an array, items() yields the index as key, which is why keys are printed for objects only.
  for (const auto& [key, member] : value.items()) {
    out += inner;
    size_t keyLength = 0;
    if (value.is_object()) {
      const std::string name = OrderedJson(key).dump() + ": ";
      out += name;
      keyLength = name.size();
    }
    Print(member, indent + 2, keyLength, out);
    out += ++i < value.size() ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + (value.is_object() ? "}" : "]");
}

// Widening 0.1f directly to double would print 0.10000000149011612. Going through the formatted
// text gives the double nearest to that text instead.
OrderedJson Number(float value) { return std::strtod(FormatFloat(value).c_str(), nullptr); }

OrderedJson Position(const Engine::Vector3& p) { return {Number(p.x), Number(p.y), Number(p.z)}; }

}  // namespace

std::string MapWriter::Write(const MapData& map) {
  OrderedJson root;
  root["haveBoss"] = map.haveBoss;
  root["typeBoss"] = ToName(map.typeBoss);
  // An explicit array makes an empty list come out as [] and not as null; the lists inside a wave
  // are set up the same way.
  OrderedJson waves = OrderedJson::array();
  for (const InfoMap& info : map.lsInfo) {
    OrderedJson wave;
    wave["TextWave"] = info.TextWave;
    wave["Width"] = info.Width;
    wave["row"] = info.row;
    wave["column"] = info.column;
    wave["idThienThach"] = info.idThienThach;
    wave["posSafe"] = OrderedJson::array();
    for (const auto& p : info.posSafe) wave["posSafe"].push_back(Position(p));
    wave["posUnSafe"] = OrderedJson::array();
    for (const auto& p : info.posUnSafe) wave["posUnSafe"].push_back(Position(p));
    wave["TypeSort"] = info.TypeSort;
    wave["Distance"] = Number(info.Distance);
    wave["Bonus"] = info.Bonus;
    wave["Time"] = Number(info.Time);
    wave["Speed"] = Number(info.Speed);
    wave["namePath"] = info.namePath;
    // A brace list of plain numbers becomes a JSON array; the library makes an object only from
    // pairs that start with a string.
    wave["posStart"] = {Number(info.posStart.x), Number(info.posStart.y)};
    wave["rotation"] = info.rotation;
    wave["Count"] = info.Count;
    wave["Loop"] = info.Loop;
    wave["isFreeStyle"] = info.isFreeStyle;
    wave["Grid"] = OrderedJson::array();
    for (const GroupEnemy& group : info.Grid) {
      OrderedJson cells = OrderedJson::array();
      for (const InfoEnemy& cell : group.listEnemy) {
        OrderedJson item;
        item["Type"] = ToName(cell.Type);
        item["Health"] = cell.Health;
        item["dx"] = cell.dx;
        item["dy"] = cell.dy;
        item["Delay"] = Number(cell.Delay);
        item["Speed"] = Number(cell.Speed);
        item["Arrow"] = cell.Arrow;
        cells.push_back(std::move(item));
      }
      OrderedJson row;
      row["listEnemy"] = std::move(cells);
      wave["Grid"].push_back(std::move(row));
    }
    waves.push_back(std::move(wave));
  }
  root["lsInfo"] = std::move(waves);
  std::string out;
  Print(root, 0, 0, out);
  return out + "\n";
}

}  // namespace Qelto
