#include "enemies/MapReader.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/core/CharConv.h"
#include "platform/core/Json.h"
#include "platform/core/Resources.h"

namespace Qelto {

namespace {

using Json = nlohmann::json;
using Engine::FormatFloat;

// Bounds that keep every number sane for play; a value beyond them is a typing mistake.
constexpr int kMaxWaves = 50;
constexpr int kMaxCells = 200;
constexpr int kMaxWidth = 12;
constexpr int kMaxRows = 16;
constexpr int kMaxHealth = 100000;
constexpr double kMaxCoordinate = 20.0;
constexpr double kMaxDelay = 300.0;
constexpr double kMaxSpeed = 50.0;
constexpr double kMaxTime = 20.0;
constexpr size_t kMaxTextLength = 40;
// An entry curve or a meteor direction the loader does not know is played as its default
// (the rules warn of it), so any number of a sane size is read.
constexpr int kMinChoice = -1000;
constexpr int kMaxChoice = 1000;

const std::vector<std::string_view> kMapFields = {"lsInfo", "haveBoss", "typeBoss"};
const std::vector<std::string_view> kWaveFields = {
    "TextWave", "Width",    "row",   "column",      "idThienThach", "posSafe",  "posUnSafe",
    "TypeSort", "Distance", "Bonus", "Time",        "Speed",        "namePath", "posStart",
    "rotation", "Count",    "Loop",  "isFreeStyle", "Grid"};
const std::vector<std::string_view> kGroupFields = {"listEnemy"};
const std::vector<std::string_view> kCellFields = {"Type", "Health", "dx", "dy", "Delay", "Speed", "Arrow"};

// Turns a document path into wave, cell and field. Cells are numbered in spawn order, so the
// rows before the cell's own are counted from the (possibly partial) document.
MapFault Locate(const Json& root, const Engine::JsonPath& path, std::string_view file, std::string problem) {
  MapFault fault{std::string(file), 0, 0, {}, std::move(problem)};
  auto it = path.begin();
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
    if (root.is_object() && root.contains("lsInfo") && root["lsInfo"].is_array() &&
        static_cast<size_t>(wave) < root["lsInfo"].size()) {
      const Json& info = root["lsInfo"][static_cast<size_t>(wave)];
      if (info.is_object() && info.contains("Grid") && info["Grid"].is_array()) grid = &info["Grid"];
    }
    for (long row = 0; grid && row < path[3].index && static_cast<size_t>(row) < grid->size(); ++row) {
      const Json& group = (*grid)[static_cast<size_t>(row)];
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

// Reads the document into the model, collecting every fault instead of stopping at the first.
class Reader {
 public:
  Reader(const Json& root, std::string_view file, MapFaults& faults)
      : root_(root), file_(file), faults_(faults) {}

  MapData ReadMap(std::vector<bool>& cleanWaves) {
    MapData map;
    if (!root_.is_object()) {
      Fault("a level file holds one object, not " + std::string(root_.type_name()));
      return map;
    }
    Unknown(root_, kMapFields);
    Bool(root_, "haveBoss", map.haveBoss);
    // Only a boss level has a boss to name.
    if (map.haveBoss) Enum(root_, "typeBoss", map.typeBoss, kTypeBossNames);
    const Json* waves = List(root_, "lsInfo");
    if (!waves) return map;
    Scope scope(*this, "lsInfo");
    if (waves->size() > kMaxWaves) {
      Fault("holds " + std::to_string(waves->size()) + " waves; at most " + std::to_string(kMaxWaves));
      return map;
    }
    for (size_t w = 0; w < waves->size(); ++w) {
      Scope at(*this, static_cast<long>(w));
      const size_t before = faults_.errors.size();
      map.lsInfo.push_back(ReadWave((*waves)[w]));
      cleanWaves.push_back(faults_.errors.size() == before);
    }
    return map;
  }

 private:
  // Enters a field or an element for the faults found inside it.
  class Scope {
   public:
    Scope(Reader& reader, std::string_view key) : reader_(reader) {
      reader_.path_.push_back({std::string(key), -1});
    }
    Scope(Reader& reader, long index) : reader_(reader) { reader_.path_.push_back({{}, index}); }
    ~Scope() { reader_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Reader& reader_;
  };

  void Fault(std::string problem) {
    faults_.errors.push_back(Locate(root_, path_, file_, std::move(problem)));
  }

  void Unknown(const Json& object, const std::vector<std::string_view>& known) {
    for (const std::string& name : Engine::UnknownFields(object, known)) {
      Scope scope(*this, name);
      faults_.warnings.push_back(Locate(root_, path_, file_, std::string(Engine::kUnknownField)));
    }
  }

  // The member, or a fault naming it when it is missing.
  const Json* Member(const Json& object, std::string_view key) {
    auto it = object.find(key);
    if (it != object.end()) return &*it;
    Scope scope(*this, key);
    Fault("missing");
    return nullptr;
  }

  bool WrongType(const Json& value, std::string_view wanted) {
    Fault("must be " + std::string(wanted) + ", not " + std::string(value.type_name()));
    return false;
  }

  bool IntValue(const Json& value, int& out, long long low, long long high) {
    if (!value.is_number()) return WrongType(value, "a whole number");
    const auto outOfRange = [&] {
      Fault(Engine::Printable(value.dump()) + " is out of range " + std::to_string(low) + " to " +
            std::to_string(high));
      return false;
    };
    long long number = 0;
    if (value.is_number_float()) {
      const double real = value.get<double>();
      if (!std::isfinite(real) || std::floor(real) != real) return WrongType(value, "a whole number");
      if (real < static_cast<double>(low) || real > static_cast<double>(high)) return outOfRange();
      number = static_cast<long long>(real);
    } else if (value.is_number_unsigned()) {
      const auto unsignedNumber = value.get<unsigned long long>();
      if (unsignedNumber > static_cast<unsigned long long>(high)) return outOfRange();
      number = static_cast<long long>(unsignedNumber);
    } else {
      number = value.get<long long>();
    }
    if (number < low || number > high) return outOfRange();
    out = static_cast<int>(number);
    return true;
  }

  bool FloatValue(const Json& value, float& out, double low, double high) {
    if (!value.is_number()) return WrongType(value, "a number");
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < low || number > high) {
      Fault(Engine::Printable(value.dump()) + " is out of range " + FormatFloat(static_cast<float>(low)) +
            " to " + FormatFloat(static_cast<float>(high)));
      return false;
    }
    out = static_cast<float>(number);
    return true;
  }

  void Int(const Json& object, std::string_view key, int& out, long long low, long long high) {
    const Json* value = Member(object, key);
    if (!value) return;
    Scope scope(*this, key);
    IntValue(*value, out, low, high);
  }

  void Float(const Json& object, std::string_view key, float& out, double low, double high) {
    const Json* value = Member(object, key);
    if (!value) return;
    Scope scope(*this, key);
    FloatValue(*value, out, low, high);
  }

  void Bool(const Json& object, std::string_view key, bool& out) {
    const Json* value = Member(object, key);
    if (!value) return;
    Scope scope(*this, key);
    if (!value->is_boolean()) {
      WrongType(*value, "true or false");
      return;
    }
    out = value->get<bool>();
  }

  bool StringValue(const Json& value, std::string& out) {
    if (!value.is_string()) return WrongType(value, "a string");
    out = value.get<std::string>();
    if (out.size() > kMaxTextLength) {
      Fault("is " + std::to_string(out.size()) + " bytes long; at most " + std::to_string(kMaxTextLength));
      return false;
    }
    return true;
  }

  template <class E, size_t N>
  void Enum(const Json& object, std::string_view key, E& out, const std::string_view (&names)[N]) {
    const Json* value = Member(object, key);
    if (!value) return;
    Scope scope(*this, key);
    EnumValue(*value, out, names);
  }

  template <class E, size_t N>
  bool EnumValue(const Json& value, E& out, const std::string_view (&names)[N]) {
    if (value.is_string()) {
      const auto& name = value.get_ref<const std::string&>();
      if (ValueIn(names, name, out)) return true;
      Fault("\"" + Engine::Printable(name) + "\" is not one of " + std::string(names[0]) + " to " +
            std::string(names[N - 1]));
      return false;
    }
    if (value.is_number()) {
      int number = 0;
      if (!IntValue(value, number, 0, static_cast<long long>(N) - 1)) return false;
      out = static_cast<E>(number);
      return true;
    }
    return WrongType(value, "a kind name such as \"" + std::string(names[0]) + "\"");
  }

  const Json* List(const Json& object, std::string_view key) {
    const Json* value = Member(object, key);
    if (!value) return nullptr;
    if (!value->is_array()) {
      Scope scope(*this, key);
      WrongType(*value, "a list");
      return nullptr;
    }
    return value;
  }

  bool VectorValue(const Json& value, float* out, size_t count) {
    if (!value.is_array() || value.size() != count) {
      Fault("must be a list of " + std::to_string(count) + " numbers");
      return false;
    }
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
      Scope scope(*this, static_cast<long>(i));
      ok = FloatValue(value[i], out[i], -kMaxCoordinate, kMaxCoordinate) && ok;
    }
    return ok;
  }

  void Positions(const Json& object, std::string_view key, std::vector<Engine::Vector3>& out) {
    const Json* list = List(object, key);
    if (!list) return;
    Scope scope(*this, key);
    for (size_t i = 0; i < list->size(); ++i) {
      Scope at(*this, static_cast<long>(i));
      std::array<float, 3> xyz{};
      if (VectorValue((*list)[i], xyz.data(), 3)) out.push_back({xyz[0], xyz[1], xyz[2]});
    }
  }

  InfoMap ReadWave(const Json& value) {
    InfoMap info;
    if (!value.is_object()) {
      WrongType(value, "a wave object");
      return info;
    }
    Unknown(value, kWaveFields);
    if (const Json* text = Member(value, "TextWave")) {
      Scope scope(*this, "TextWave");
      StringValue(*text, info.TextWave);
    }
    Int(value, "Width", info.Width, 1, kMaxWidth);
    Int(value, "row", info.row, 0, kMaxCells);
    Int(value, "column", info.column, 0, kMaxCells);
    Int(value, "idThienThach", info.idThienThach, kMinChoice, kMaxChoice);
    Positions(value, "posSafe", info.posSafe);
    Positions(value, "posUnSafe", info.posUnSafe);
    Int(value, "TypeSort", info.TypeSort, kMinChoice, kMaxChoice);
    Float(value, "Distance", info.Distance, 0.1, 2.0);
    if (const Json* bonus = List(value, "Bonus")) {
      Scope scope(*this, "Bonus");
      info.Bonus.clear();
      for (size_t i = 0; i < bonus->size(); ++i) {
        Scope at(*this, static_cast<long>(i));
        int number = 0;
        if (IntValue((*bonus)[i], number, -1000, 1000)) info.Bonus.push_back(number);
      }
    }
    Float(value, "Time", info.Time, 0.0, kMaxTime);
    Float(value, "Speed", info.Speed, 0.0, kMaxSpeed);
    if (const Json* names = List(value, "namePath")) {
      Scope scope(*this, "namePath");
      info.namePath.clear();
      for (size_t i = 0; i < names->size(); ++i) {
        Scope at(*this, static_cast<long>(i));
        std::string name;
        if (StringValue((*names)[i], name)) info.namePath.push_back(std::move(name));
      }
    }
    if (const Json* start = Member(value, "posStart")) {
      Scope scope(*this, "posStart");
      std::array<float, 2> xy{};
      if (VectorValue(*start, xy.data(), 2)) info.posStart = {xy[0], xy[1]};
    }
    Bool(value, "rotation", info.rotation);
    Int(value, "Count", info.Count, 0, kMaxCells);
    Bool(value, "Loop", info.Loop);
    Bool(value, "isFreeStyle", info.isFreeStyle);
    if (const Json* grid = List(value, "Grid")) {
      Scope scope(*this, "Grid");
      for (size_t r = 0; r < grid->size(); ++r) {
        Scope at(*this, static_cast<long>(r));
        info.Grid.push_back(ReadGroup((*grid)[r]));
      }
    }
    return info;
  }

  GroupEnemy ReadGroup(const Json& value) {
    GroupEnemy group;
    if (!value.is_object()) {
      WrongType(value, "a row object with \"listEnemy\"");
      return group;
    }
    Unknown(value, kGroupFields);
    const Json* cells = List(value, "listEnemy");
    if (!cells) return group;
    Scope scope(*this, "listEnemy");
    for (size_t i = 0; i < cells->size(); ++i) {
      Scope at(*this, static_cast<long>(i));
      group.listEnemy.push_back(ReadCell((*cells)[i]));
    }
    return group;
  }

  InfoEnemy ReadCell(const Json& value) {
    InfoEnemy cell;
    if (!value.is_object()) {
      WrongType(value, "a cell object");
      return cell;
    }
    Unknown(value, kCellFields);
    Enum(value, "Type", cell.Type, kTypeEnemyNames);
    Int(value, "Health", cell.Health, 1, kMaxHealth);
    Int(value, "dx", cell.dx, 0, kMaxWidth - 1);
    Int(value, "dy", cell.dy, 0, kMaxRows - 1);
    Float(value, "Delay", cell.Delay, 0.0, kMaxDelay);
    Float(value, "Speed", cell.Speed, 0.0, kMaxTime);
    if (const Json* arrow = Member(value, "Arrow")) {
      Scope scope(*this, "Arrow");
      int number = 0;
      if (IntValue(*arrow, number, -1, 1)) {
        if (number == 0) {
          Fault("must be 1 or -1");
        } else {
          cell.Arrow = number;
        }
      }
    }
    return cell;
  }

  const Json& root_;
  std::string_view file_;
  MapFaults& faults_;
  Engine::JsonPath path_;
};

}  // namespace

MapReading MapReader::Read(std::string_view text, std::string_view file, MapFaults& faults) {
  MapReading reading;
  constexpr size_t kMaxFileBytes = Engine::Resources::kMaxFileBytes;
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
    faults.errors.push_back(Locate(parsed.document, parsed.problem->path, file, parsed.problem->message));
    return reading;
  }
  const Json& root = parsed.document;
  reading.map = Reader(root, file, faults).ReadMap(reading.cleanWaves);
  reading.hasWaveList = root.is_object() && root.contains("lsInfo") && root["lsInfo"].is_array();
  return reading;
}

}  // namespace Qelto
