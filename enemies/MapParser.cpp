#include "enemies/MapParser.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/CharConv.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace Qelto {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using Engine::FormatFloat;

// Bounds that keep every number sane for play; a value beyond them is a typing mistake.
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr size_t kMaxDepth = 32;
constexpr int kMaxWaves = 50;
constexpr int kMaxCells = 200;
constexpr int kMaxWidth = 12;
constexpr int kMaxRows = 16;
constexpr int kMaxHealth = 100000;
constexpr int kMaxBonusDraws = 20;
constexpr int kMaxWeaponKind =
    7;  // BulletLaser, Bullet4 and Bullet5 end the weapon numbers; None is no bonus
constexpr double kMaxCoordinate = 20.0;
constexpr double kMaxDelay = 300.0;
constexpr double kMaxSpeed = 50.0;
constexpr double kMaxTime = 20.0;
constexpr size_t kMaxTextLength = 40;
// The container sways 0.5 either way and shots hit only inside |x| < 3.6.
constexpr float kMaxSlotX = 3.0f;
constexpr float kFieldHalfWidth = 3.6f;
constexpr float kFieldHalfHeight = 6.4f;

constexpr std::array<std::string_view, 3> kMapFields = {"lsInfo", "haveBoss", "typeBoss"};
constexpr std::array<std::string_view, 19> kWaveFields = {
    "TextWave", "Width",    "row",   "column",      "idThienThach", "posSafe",  "posUnSafe",
    "TypeSort", "Distance", "Bonus", "Time",        "Speed",        "namePath", "posStart",
    "rotation", "Count",    "Loop",  "isFreeStyle", "Grid"};
constexpr std::array<std::string_view, 1> kGroupFields = {"listEnemy"};
constexpr std::array<std::string_view, 7> kCellFields = {"Type",  "Health", "dx",   "dy",
                                                         "Delay", "Speed",  "Arrow"};

// Bytes that are not printable ASCII are shown as \xNN, so a message never carries broken text.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A place in the document: object keys and array indices from the root down.
struct Segment {
  std::string key;
  long index = -1;
};
using JsonPath = std::vector<Segment>;

std::string PathText(JsonPath::const_iterator begin, JsonPath::const_iterator end) {
  std::string text;
  for (auto it = begin; it != end; ++it) {
    if (it->index >= 0) {
      text += "[" + std::to_string(it->index) + "]";
    } else {
      if (!text.empty()) text += ".";
      text += it->key;
    }
  }
  return text;
}

// Turns a document path into wave, cell and field. Cells are numbered in spawn order, so the
// rows before the cell's own are counted from the (possibly partial) document.
MapFault Locate(const Json& root, const JsonPath& path, std::string_view file, std::string problem) {
  MapFault fault{std::string(file), 0, 0, {}, std::move(problem)};
  auto it = path.begin();
  const bool inWave = path.size() >= 2 && path[0].key == "lsInfo" && path[1].index >= 0;
  if (!inWave) {
    fault.field = PathText(path.begin(), path.end());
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
  fault.field = PathText(it, path.end());
  return fault;
}

// Builds the document while remembering where it is, so a syntax fault, a broken byte or an
// overflowing number is reported with the field it sits in. The stack is explicit, so deep
// nesting cannot exhaust the call stack.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::string_view text) : text_(text) {}

  Json root;
  std::optional<std::pair<JsonPath, std::string>> failure;

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(Json::number_integer_t value) { return Put(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(value); }
  bool string(Json::string_t& value) { return Put(std::move(value)); }
  bool binary(Json::binary_t&) { return Fail("binary values are not allowed"); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool key(Json::string_t& name) {
    Frame& top = frames_.back();
    if (top.node->contains(name)) {
      top.key = name;
      return Fail("appears twice");
    }
    top.key = name;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    std::string message = error.what();
    // Keep the reader's own words, not the library's prefix and position.
    if (auto end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
    if (message.rfind("parse error", 0) == 0) {
      if (auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
    }
    // The reader counts the byte it stopped at; past the last byte, the fault is the end.
    const size_t at = message.find("unexpected end of input") != std::string::npos ? text_.size()
                      : position > 0                                               ? position - 1
                                                                                   : 0;
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < at && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return Fail("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                Printable(message));
  }

 private:
  struct Frame {
    Json* node;
    std::string key;
  };

  Json* Slot() {
    if (frames_.empty()) return &root;
    Frame& top = frames_.back();
    if (top.node->is_object()) return &(*top.node)[top.key];
    top.node->push_back(nullptr);
    return &top.node->back();
  }
  // Once a member's value is complete, a later fault no longer lies in that member.
  void MemberDone() {
    if (!frames_.empty() && frames_.back().node->is_object()) frames_.back().key.clear();
  }
  bool Put(Json value) {
    *Slot() = std::move(value);
    MemberDone();
    return true;
  }
  bool Open(Json value) {
    if (frames_.size() >= kMaxDepth) return Fail("nested too deeply");
    Json* slot = Slot();
    *slot = std::move(value);
    frames_.push_back({slot, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    MemberDone();
    return true;
  }
  bool Fail(std::string problem) {
    JsonPath path;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      const bool top = i + 1 == frames_.size();
      if (frame.node->is_object()) {
        if (!frame.key.empty()) path.push_back({Printable(frame.key), -1});
      } else {
        // The element being read is the next one for the innermost array, the last one otherwise.
        const long size = static_cast<long>(frame.node->size());
        path.push_back({{}, top ? size : size - 1});
      }
    }
    failure = {std::move(path), std::move(problem)};
    return false;
  }

  std::string_view text_;
  std::vector<Frame> frames_;
};

// Reads the document into the model, collecting every fault instead of stopping at the first.
class Reader {
 public:
  Reader(const Json& root, std::string_view file, std::vector<MapFault>& faults)
      : root_(root), file_(file), faults_(faults) {}

  MapData ReadMap(std::vector<bool>& cleanWaves) {
    MapData map;
    if (!root_.is_object()) {
      Fault("a level file holds one object, not " + std::string(root_.type_name()));
      return map;
    }
    Unknown(root_, kMapFields);
    Bool(root_, "haveBoss", map.haveBoss);
    Enum(root_, "typeBoss", map.typeBoss, kTypeBossNames);
    const Json* waves = List(root_, "lsInfo");
    if (!waves) return map;
    Scope scope(*this, "lsInfo");
    if (waves->size() > kMaxWaves) {
      Fault("holds " + std::to_string(waves->size()) + " waves; at most " + std::to_string(kMaxWaves));
      return map;
    }
    for (size_t w = 0; w < waves->size(); ++w) {
      Scope at(*this, static_cast<long>(w));
      const size_t before = faults_.size();
      map.lsInfo.push_back(ReadWave((*waves)[w]));
      cleanWaves.push_back(faults_.size() == before);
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

  void Fault(std::string problem) { faults_.push_back(Locate(root_, path_, file_, std::move(problem))); }

  template <size_t N>
  void Unknown(const Json& object, const std::array<std::string_view, N>& known) {
    for (const auto& [name, value] : object.items()) {
      bool found = false;
      for (auto field : known) found = found || field == name;
      if (!found) {
        Scope scope(*this, Printable(name));
        Fault("unknown field");
      }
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
      Fault(Printable(value.dump()) + " is out of range " + std::to_string(low) + " to " +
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
      Fault(Printable(value.dump()) + " is out of range " + FormatFloat(static_cast<float>(low)) + " to " +
            FormatFloat(static_cast<float>(high)));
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
      Fault("\"" + Printable(name) + "\" is not one of " + std::string(names[0]) + " to " +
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
    Int(value, "idThienThach", info.idThienThach, -1, 3);
    Positions(value, "posSafe", info.posSafe);
    Positions(value, "posUnSafe", info.posUnSafe);
    Int(value, "TypeSort", info.TypeSort, 0, 3);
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
  std::vector<MapFault>& faults_;
  JsonPath path_;
};

// The rules for the parts of a level that are already well formed.
class Checker {
 public:
  Checker(std::string_view file, const PathExists& pathExists, std::vector<MapFault>& faults)
      : file_(file), pathExists_(pathExists), faults_(faults) {}

  void CheckLevel(const MapData& map) {
    if (map.lsInfo.empty()) {
      Fault(0, 0, "lsInfo",
            map.haveBoss ? "a boss level needs at least its boss wave" : "a level needs at least one wave");
    }
  }

  void CheckWave(const MapData& map, int index) {
    const InfoMap& info = map.lsInfo[static_cast<size_t>(index)];
    const int wave = index + 1;
    const WaveKind kind = map.KindOfWave(index);
    if (info.TextWave.empty()) Fault(wave, 0, "TextWave", "the banner caption is empty");
    CheckBonus(info, wave);
    for (size_t i = 0; i < info.posSafe.size(); ++i) CheckMarker(info.posSafe[i], wave, "posSafe", i);
    for (size_t i = 0; i < info.posUnSafe.size(); ++i) CheckMarker(info.posUnSafe[i], wave, "posUnSafe", i);
    if (kind == WaveKind::Boss) {
      if (info.CellCount() > 0 || !info.Grid.empty()) {
        Fault(wave, 0, "Grid", "the boss wave spawns no cells; leave its grid empty");
      }
      return;
    }
    CheckKind(info, wave, kind);
    CheckGrid(info, wave, kind);
  }

 private:
  void Fault(int wave, int cell, std::string field, std::string problem) {
    faults_.push_back({std::string(file_), wave, cell, std::move(field), std::move(problem)});
  }

  void CheckBonus(const InfoMap& info, int wave) {
    const auto& bonus = info.Bonus;
    if (bonus.size() < 2) {
      Fault(wave, 0, "Bonus", "needs at least two entries: the fewest and the most carrier draws");
      return;
    }
    bool drawsOk = true;
    for (size_t i = 0; i < 2; ++i) {
      if (bonus[i] < 0 || bonus[i] > kMaxBonusDraws) {
        Fault(wave, 0, "Bonus[" + std::to_string(i) + "]",
              std::to_string(bonus[i]) + " draws is out of range 0 to " + std::to_string(kMaxBonusDraws));
        drawsOk = false;
      }
    }
    if (drawsOk && bonus[0] > bonus[1]) {
      Fault(wave, 0, "Bonus",
            "fewest draws " + std::to_string(bonus[0]) + " is above most draws " + std::to_string(bonus[1]));
    }
    if (bonus[1] > 0 && bonus.size() < 3) {
      Fault(wave, 0, "Bonus", "a wave with carrier draws needs at least one weapon kind from entry 2 on");
    }
    for (size_t i = 2; i < bonus.size(); ++i) {
      if (bonus[i] < 0 || bonus[i] > kMaxWeaponKind) {
        Fault(
            wave, 0, "Bonus[" + std::to_string(i) + "]",
            std::to_string(bonus[i]) + " is not a weapon kind (0 to " + std::to_string(kMaxWeaponKind) + ")");
      }
    }
  }

  void CheckMarker(const Engine::Vector3& position, int wave, const char* field, size_t index) {
    if (std::fabs(position.x) > kFieldHalfWidth || std::fabs(position.y) > kFieldHalfHeight) {
      Fault(wave, 0, std::string(field) + "[" + std::to_string(index) + "]",
            "(" + FormatFloat(position.x) + ", " + FormatFloat(position.y) + ") is off the screen");
    }
  }

  void CheckPath(const std::string& name, int wave, size_t index) {
    const std::string field = "namePath[" + std::to_string(index) + "]";
    const std::string trimmed = TrimPathName(name);
    if (trimmed.empty()) {
      Fault(wave, 0, field, "a path wave needs a path name here");
    } else if (pathExists_ && !pathExists_(trimmed)) {
      Fault(wave, 0, field, "no path named \"" + Printable(trimmed) + "\" in the path library");
    }
  }

  void CheckKind(const InfoMap& info, int wave, WaveKind kind) {
    if (kind == WaveKind::Meteor) {
      if (info.Speed <= 0.0f) Fault(wave, 0, "Speed", "a meteor wave needs a speed above 0");
      return;
    }
    if (info.namePath.empty()) {
      Fault(wave, 0, "namePath", "needs at least one entry (\"\" for a formation wave)");
      return;
    }
    if (kind == WaveKind::Formation) {
      if (info.Time <= 0.0f) Fault(wave, 0, "Time", "a formation wave needs an entry time above 0");
      return;
    }
    if (info.namePath.size() < 2) {
      Fault(wave, 0, "namePath",
            "a path wave needs two entries: the default path and the alternative (may be \"\")");
    }
    CheckPath(info.namePath[0], wave, 0);
    if (info.namePath.size() >= 2 && !info.namePath[1].empty()) CheckPath(info.namePath[1], wave, 1);
    if (info.Speed <= 0.0f) Fault(wave, 0, "Speed", "a path wave needs a speed above 0");
  }

  void CheckGrid(const InfoMap& info, int wave, WaveKind kind) {
    if (info.Grid.empty()) {
      Fault(wave, 0, "Grid", "a wave needs at least one cell, or it never ends");
      return;
    }
    std::map<std::pair<int, int>, int> slots;
    std::map<std::tuple<int, int, float>, int> meteorStarts;
    int counter = 0;
    for (size_t r = 0; r < info.Grid.size(); ++r) {
      const auto& row = info.Grid[r].listEnemy;
      if (row.empty()) Fault(wave, 0, "Grid[" + std::to_string(r) + "].listEnemy", "the row is empty");
      for (const InfoEnemy& cell : row) {
        ++counter;
        CheckCell(info, cell, wave, counter, kind);
        if (kind == WaveKind::Meteor) {
          auto [it, added] = meteorStarts.emplace(std::tuple{cell.dx, cell.dy, cell.Delay}, counter);
          if (!added) {
            Fault(wave, counter, "Delay",
                  "starts where and when cell " + std::to_string(it->second) + " does");
          }
        } else {
          auto [it, added] = slots.emplace(std::pair{cell.dx, cell.dy}, counter);
          if (!added) {
            Fault(wave, counter, "dx",
                  "slot (" + std::to_string(cell.dx) + ", " + std::to_string(cell.dy) +
                      ") is already taken by cell " + std::to_string(it->second));
          }
        }
      }
    }
  }

  void CheckCell(const InfoMap& info, const InfoEnemy& cell, int wave, int counter, WaveKind kind) {
    const bool meteor = IsMeteorKind(cell.Type);
    if (kind == WaveKind::Meteor && !meteor) {
      Fault(wave, counter, "Type",
            std::string(ToName(cell.Type)) + " is not a meteor kind (ThienThach1 to ThienThach3)");
    } else if (kind != WaveKind::Meteor && meteor) {
      Fault(wave, counter, "Type",
            std::string(ToName(cell.Type)) + " is a meteor kind; this wave uses enemies");
    }
    if (cell.dx >= info.Width) {
      Fault(wave, counter, "dx",
            "column " + std::to_string(cell.dx) + " is outside the grid width " + std::to_string(info.Width));
    } else if (kind != WaveKind::Meteor) {
      const float x = info.SlotOf(cell).x;
      if (std::fabs(x) > kMaxSlotX + 1e-4f) {
        Fault(wave, counter, "dx", "slot x " + FormatFloat(x) + " is outside the play field (|x| <= 3)");
      }
    }
    if (kind == WaveKind::Formation && cell.Speed <= 0.0f) {
      Fault(wave, counter, "Speed", "a formation cell needs an entry speed factor above 0");
    }
  }

  std::string_view file_;
  const PathExists& pathExists_;
  std::vector<MapFault>& faults_;
};

// Printing: a value that fits on one line stays on one line, so a cell reads as one row.
constexpr size_t kLineWidth = 110;

std::string Inline(const OrderedJson& value) {
  if (value.is_object()) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) text += ", ";
      first = false;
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

OrderedJson Number(float value) { return std::strtod(FormatFloat(value).c_str(), nullptr); }

OrderedJson Position(const Engine::Vector3& p) { return {Number(p.x), Number(p.y), Number(p.z)}; }

}  // namespace

std::string MapFault::Message() const {
  std::string text = file + ":";
  if (wave > 0) text += " wave " + std::to_string(wave) + (cell > 0 ? "," : ":");
  if (cell > 0) text += " cell " + std::to_string(cell) + ":";
  if (!field.empty()) text += " " + field + ":";
  return text + " " + problem;
}

MapParseResult MapParser::Parse(std::string_view text, std::string_view file, const PathExists& pathExists) {
  MapParseResult result;
  auto fileFault = [&](std::string problem) {
    result.faults.push_back({std::string(file), 0, 0, {}, std::move(problem)});
  };
  if (text.size() > kMaxFileBytes) {
    fileFault("the file is " + std::to_string(text.size()) + " bytes; a level is at most " +
              std::to_string(kMaxFileBytes));
    return result;
  }
  DocumentBuilder builder(text);
  try {
    const bool parsed = Json::sax_parse(text, &builder);
    if (!parsed || builder.failure) {
      if (builder.failure) {
        result.faults.push_back(Locate(builder.root, builder.failure->first, file, builder.failure->second));
      } else {
        fileFault("not a JSON document");
      }
      return result;
    }
  } catch (const std::exception& error) {
    fileFault(std::string("cannot be read: ") + Printable(error.what()));
    return result;
  }

  std::vector<bool> cleanWaves;
  MapData map = Reader(builder.root, file, result.faults).ReadMap(cleanWaves);
  Checker checker(file, pathExists, result.faults);
  if (builder.root.is_object() && builder.root.contains("lsInfo") && builder.root["lsInfo"].is_array()) {
    checker.CheckLevel(map);
  }
  for (size_t w = 0; w < cleanWaves.size(); ++w) {
    if (cleanWaves[w]) checker.CheckWave(map, static_cast<int>(w));
  }
  if (result.faults.empty()) result.map = std::move(map);
  return result;
}

std::vector<MapFault> MapParser::Validate(const MapData& map, std::string_view file,
                                          const PathExists& pathExists) {
  std::vector<MapFault> faults;
  Checker checker(file, pathExists, faults);
  checker.CheckLevel(map);
  for (int w = 0; w < map.WaveCount(); ++w) checker.CheckWave(map, w);
  return faults;
}

std::optional<MapData> MapParser::Load(int level, const PathExists& pathExists) {
  Engine::Loaded<std::string> text = Engine::Resources::LoadText(MapResourcePath(level));
  if (!text) return std::nullopt;  // already logged by the resource loader
  MapParseResult result = Parse(*text, text.file, pathExists);
  for (const MapFault& fault : result.faults) Engine::Log::Error(fault.Message());
  return std::move(result.map);
}

std::string MapParser::Write(const MapData& map) {
  OrderedJson root;
  root["haveBoss"] = map.haveBoss;
  root["typeBoss"] = ToName(map.typeBoss);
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
