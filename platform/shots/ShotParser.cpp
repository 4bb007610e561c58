#include "platform/shots/ShotParser.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace Engine {

using nlohmann::json;

namespace {

constexpr ShotKind kKinds[] = {ShotKind::NWay, ShotKind::Aimed,        ShotKind::Spiral,
                               ShotKind::Ring, ShotKind::RandomSpread, ShotKind::Sequence};

constexpr std::string_view kFields[] = {
    "kind",  "bullet",     "speed",       "acceleration", "minSpeed", "maxSpeed", "angularVelocity",
    "count", "spread",     "centreAngle", "angleStep",    "interval", "repeat",   "duration",
    "steps", "speedRange", "wait"};

// Bounds of values in pattern files, far beyond any pattern the game fires: a value past
// them is a typing mistake, and an infinite speed or a ten-thousandth of a second between
// shots would stall the frame that fires them.
constexpr double kMaxNumber = 100000.0;
constexpr int kMaxCount = 1000;
constexpr float kMinInterval = 0.01f;

// A value as messages show it: short values as written, containers by kind (a deeply nested
// value printed whole would be long, and its printing recursive).
std::string Found(const json& value) {
  if (value.is_structured()) {
    constexpr size_t kShownElements = 8;
    bool flat = value.size() <= kShownElements;
    for (const json& element : value) flat = flat && element.is_primitive();
    if (!flat) return value.is_object() ? "an object" : "a list";
  }
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  constexpr size_t kLongest = 40;
  return text.size() > kLongest ? text.substr(0, kLongest) + "..." : text;
}

bool InRange(const json& value) {
  double number = value.get<double>();
  return std::isfinite(number) && std::fabs(number) <= kMaxNumber;
}

// Reads the fields of one pattern object and keeps every problem, so a designer sees them all
// at once.
class Reader {
 public:
  explicit Reader(JsonReader node) : node_(std::move(node)) {}

  void Error(std::string_view field, std::string_view message) const { node_.FieldError(field, message); }
  const json* Get(std::string_view field) const {
    return node_.Has(field) ? node_.OptionalMember(field).Node() : nullptr;
  }
  void Float(std::string_view field, float& out) const {
    if (const json* v = Get(field)) {
      if (!v->is_number())
        Error(field, "expected a number, found " + Found(*v));
      else if (!InRange(*v))
        Error(field, "number out of range: " + Found(*v));
      else
        out = v->get<float>();
    }
  }
  void Int(std::string_view field, int& out, int max = static_cast<int>(kMaxNumber)) const {
    if (const json* v = Get(field)) {
      if (!v->is_number_integer())
        Error(field, "expected a whole number, found " + Found(*v));
      else if (!InRange(*v) || v->get<double>() > max)
        Error(field, "expected at most " + std::to_string(max) + ", found " + Found(*v));
      else
        out = v->get<int>();
    }
  }
  void String(std::string_view field, std::string& out) const {
    if (const json* v = Get(field)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        Error(field, "expected a string, found " + Found(*v));
    }
  }
  void Range(std::string_view field, FloatRange& out) const {
    if (const json* v = Get(field)) {
      if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number() && InRange((*v)[0]) &&
          InRange((*v)[1]))
        out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
      else
        Error(field, "expected [min, max], found " + Found(*v));
    }
  }

 private:
  JsonReader node_;
};

ShotDef ParseDef(const JsonReader& node, ShotDef def, bool inSequence) {
  Reader r(node);
  if (!node.Node()->is_object()) {
    node.Error("expected an object, found " + Found(*node.Node()));
    return def;
  }
  node.Fields(std::vector<std::string_view>(std::begin(kFields), std::end(kFields)));

  if (r.Get("wait")) {
    if (!inSequence) {
      r.Error("wait", "only a step of a sequence can wait");
      return def;
    }
    def.kind = ShotKind::Wait;
    r.Float("wait", def.duration);
    return def;
  }
  if (const json* kind = r.Get("kind")) {
    bool known = false;
    for (ShotKind k : kKinds)
      if (kind->is_string() && kind->get<std::string>() == KindName(k)) {
        def.kind = k;
        known = true;
      }
    if (!known)
      r.Error("kind", "expected nway, aimed, spiral, ring, random or sequence, found " + Found(*kind));
  } else {
    r.Error("kind", inSequence ? "missing (or give \"wait\": seconds)" : "missing");
  }
  r.String("bullet", def.bullet);
  r.Float("speed", def.speed);
  r.Float("acceleration", def.acceleration);
  r.Float("minSpeed", def.minSpeed);
  r.Float("maxSpeed", def.maxSpeed);
  r.Float("angularVelocity", def.angularVelocity);
  r.Range("speedRange", def.speedRange);
  r.Int("count", def.count, kMaxCount);
  r.Float("spread", def.spread);
  r.Float("centreAngle", def.centreAngle);
  r.Float("angleStep", def.angleStep);
  r.Float("interval", def.interval);
  if (r.Get("interval") && def.interval > 0.0f && def.interval < kMinInterval)
    r.Error("interval", "must be at least " + std::to_string(kMinInterval).substr(0, 4) + " seconds");
  r.Int("repeat", def.repeat);
  r.Float("duration", def.duration);

  const json* steps = r.Get("steps");
  if (def.kind != ShotKind::Sequence) {
    if (steps) r.Error("steps", "only a sequence has steps");
    return def;
  }
  // Refused here, before its steps are read: steps nested without end would be read without end.
  if (inSequence) {
    r.Error("steps", "a sequence cannot be a step of another");
    return def;
  }
  if (!steps || !steps->is_array()) {
    r.Error("steps", steps ? "expected a list of steps, found " + Found(*steps) : "missing");
    return def;
  }
  // Steps take the sequence's bullet settings as their defaults, so a sequence names them once.
  ShotDef base = def;
  base.kind = ShotKind::NWay;
  base.repeat = 1;
  base.duration = 0.0f;
  base.centreAngle = 0.0f;
  base.steps.clear();
  JsonReader list = node.OptionalMember("steps");
  for (size_t i = 0; i < steps->size(); ++i) def.steps.push_back(ParseDef(list[i], base, true));
  return def;
}

// Files of the data folder are named as the other resources are ("shots/boss_fan.json").
std::string ShownName(const std::filesystem::path& file) {
  std::filesystem::path relative =
      file.lexically_normal().lexically_relative(Resources::DataDir().lexically_normal());
  bool inside = !relative.empty() && *relative.begin() != "..";
  return (inside ? relative : file).generic_string();
}

}  // namespace

std::optional<ShotDef> ParseShot(const json& document, std::string name, const std::string& file) {
  std::vector<std::string> errors;
  ShotDef def = ParseDef(JsonReader(document, file, errors), ShotDef{}, false);
  def.name = std::move(name);
  if (errors.empty()) {
    std::string problem = ValidateShot(def);
    if (!problem.empty()) errors.push_back(file + ": " + problem);
  }
  if (!errors.empty()) {
    for (const std::string& error : errors) Log::Error(error);
    return std::nullopt;
  }
  return def;
}

std::optional<ShotDef> ParseShotFile(const std::filesystem::path& file) {
  std::string shown = ShownName(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error(shown + ": cannot open the shot pattern");
    return std::nullopt;
  }
  // Read whole like every data file, so bounded like them.
  std::error_code ec;
  if (const uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > Resources::kMaxFileBytes) {
    Log::Error(shown + ": the file is " + std::to_string(size) + " bytes; a data file is at most " +
               std::to_string(Resources::kMaxFileBytes));
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  ParsedJson parsed = ParseJson(text.str(), shown);
  if (!parsed) {
    Log::Error(parsed.problem->Text());
    return std::nullopt;
  }
  return ParseShot(parsed.document, file.stem().string(), shown);
}

}  // namespace Engine
