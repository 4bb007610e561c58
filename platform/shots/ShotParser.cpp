#include "platform/shots/ShotParser.h"

#include <string_view>
#include <vector>

#include "platform/core/InputFile.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace Engine {

namespace {

constexpr ShotKind kKinds[] = {ShotKind::NWay, ShotKind::Aimed,        ShotKind::Spiral,
                               ShotKind::Ring, ShotKind::RandomSpread, ShotKind::Sequence};

// The kinds a file may name, in the order of kKinds.
const std::vector<std::string_view>& KindNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (ShotKind kind : kKinds) out.push_back(KindName(kind));
    return out;
  }();
  return names;
}

const std::vector<std::string_view> kFields = {
    "kind",  "bullet",     "speed",       "acceleration", "minSpeed", "maxSpeed", "angularVelocity",
    "count", "spread",     "centreAngle", "angleStep",    "interval", "repeat",   "duration",
    "steps", "speedRange", "wait"};

// Bounds of values in pattern files, far beyond any pattern the game fires: a value past
// them is a typing mistake, and an infinite speed or a ten-thousandth of a second between
// shots would stall the frame that fires them. What a pattern needs besides is checked by
// ValidateShot, for patterns made in code too.
constexpr float kMaxNumber = 100000.0f;
constexpr int kMaxWhole = 100000;
constexpr int kMaxCount = 1000;
constexpr float kMinInterval = 0.01f;

// Reads one pattern object and keeps every problem, so a designer sees them all at once.
ShotDef ParseDef(const JsonReader& node, ShotDef def, bool inSequence) {
  const JsonReader pattern = node.AsObject();
  if (!pattern.IsPresent()) return def;
  pattern.Fields(kFields);
  const auto number = [&](std::string_view field, float& out) {
    out = pattern.OptionalFloatIn(field, -kMaxNumber, kMaxNumber, out);
  };

  if (pattern.Has("wait")) {
    if (!inSequence) {
      pattern.FieldError("wait", "only a step of a sequence can wait");
      return def;
    }
    def.kind = ShotKind::Wait;
    number("wait", def.duration);
    return def;
  }
  if (pattern.Has("kind"))
    def.kind = kKinds[pattern.OneOf("kind", KindNames())];  // a wrong name is refused
  else
    pattern.FieldError("kind", inSequence ? "missing (or give \"wait\": seconds)" : "missing");
  def.bullet = pattern.OptionalString("bullet", def.bullet);
  number("speed", def.speed);
  number("acceleration", def.acceleration);
  number("minSpeed", def.minSpeed);
  number("maxSpeed", def.maxSpeed);
  number("angularVelocity", def.angularVelocity);
  const Vector2 speeds =
      pattern.OptionalPair("speedRange", {def.speedRange.min, def.speedRange.max}, -kMaxNumber, kMaxNumber);
  def.speedRange = {speeds.x, speeds.y};
  def.count = pattern.OptionalIntIn("count", -kMaxWhole, kMaxCount, def.count);
  number("spread", def.spread);
  number("centreAngle", def.centreAngle);
  number("angleStep", def.angleStep);
  number("interval", def.interval);
  if (pattern.Has("interval") && def.interval > 0.0f && def.interval < kMinInterval)
    pattern.FieldError("interval",
                       "must be at least " + std::to_string(kMinInterval).substr(0, 4) + " seconds");
  def.repeat = pattern.OptionalIntIn("repeat", -kMaxWhole, kMaxWhole, def.repeat);
  number("duration", def.duration);

  if (def.kind != ShotKind::Sequence) {
    if (pattern.Has("steps")) pattern.FieldError("steps", "only a sequence has steps");
    return def;
  }
  // Refused here, before its steps are read: steps nested without end would be read without end.
  if (inSequence) {
    pattern.FieldError("steps", "a sequence cannot be a step of another");
    return def;
  }
  const JsonReader steps = pattern.Array("steps");
  if (!steps.IsPresent()) return def;
  // Steps take the sequence's bullet settings as their defaults, so a sequence names them once.
  ShotDef base = def;
  base.kind = ShotKind::NWay;
  base.repeat = 1;
  base.duration = 0.0f;
  base.centreAngle = 0.0f;
  base.steps.clear();
  for (size_t i = 0; i < steps.Size(); ++i) def.steps.push_back(ParseDef(steps[i], base, true));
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

std::optional<ShotDef> ParseShot(const nlohmann::json& document, std::string name, const std::string& file) {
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
  // Read whole like every data file, so bounded like them.
  InputFile::Result text = InputFile::Read(file, Resources::kMaxFileBytes);
  if (text.tooLarge) {
    Log::Error(shown + ": the file is " + std::to_string(text.size) + " bytes; a data file is at most " +
               std::to_string(Resources::kMaxFileBytes));
    return std::nullopt;
  }
  if (!text) {
    Log::Error(shown + ": cannot open the shot pattern (" + text.error + ")");
    return std::nullopt;
  }
  ParsedJson parsed = ParseJson(*text.bytes, shown);
  if (!parsed) {
    Log::Error(parsed.problem->Text());
    return std::nullopt;
  }
  return ParseShot(parsed.document, file.stem().string(), shown);
}

}  // namespace Engine
