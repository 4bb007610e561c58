#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector.h"

namespace Engine {

// A place in a document: object keys and array indices from the root down.
struct JsonStep {
  std::string key;  // a member's name; empty for an element
  long index = -1;  // an element's index; -1 for a member
};
using JsonPath = std::vector<JsonStep>;

// "waves[2].cells[5]"; empty for the root.
std::string JsonPathText(JsonPath::const_iterator begin, JsonPath::const_iterator end);
inline std::string JsonPathText(const JsonPath& path) { return JsonPathText(path.begin(), path.end()); }
// Bytes that are not printable ASCII shown as \xNN, so a message never carries broken text.
std::string Printable(std::string_view text);

// One thing wrong with a content file, and where.
struct JsonProblem {
  std::string file;
  JsonPath path;
  std::string message;

  // "FILE: PATH: MESSAGE", without the path at the root.
  std::string Text() const;
};

// What reading a file found. An error leaves a value at its default or a part out; a warning
// is a field the reader does not know, which is ignored while the rest of the file is used.
struct JsonReport {
  std::vector<JsonProblem> errors;
  std::vector<JsonProblem> warnings;

  void Log() const;  // errors as errors, warnings as warnings
};

// A document and, when it could not be read whole, the one reason. The document is built while
// remembering where the reading is, so a syntax fault, a broken byte, an overflowing number, a
// key given twice or nesting deeper than kMaxDepth is reported at the member it sits in, with
// the line and column of a syntax fault. Comments are allowed. Never throws.
struct ParsedJson {
  static constexpr size_t kMaxDepth = 32;

  nlohmann::json document;  // as far as it was read
  std::optional<JsonProblem> problem;

  explicit operator bool() const { return !problem; }
};
ParsedJson ParseJson(std::string_view text, std::string file);

// Walks a parsed document and remembers where it is, so content code can write
// `reader.Int("health")` and a missing field or a wrong type becomes an error like
// "Maps/Map3.json: waves[2].cells[5].type: expected an integer, found a string" in the
// error list, never an exception. Every read returns the fallback on error.
// A reader of a part that is absent or of the wrong kind (already reported) reads silently
// as empty, so one mistake gives one message.
class JsonReader {
 public:
  // Errors as text in `errors`; warnings go to the log at once.
  JsonReader(const nlohmann::json& document, std::string file, std::vector<std::string>& errors);
  // Errors and warnings with their places, for readers that show them their own way.
  JsonReader(const nlohmann::json& document, std::string file, JsonReport& report);

  // Where this reader is; made when asked, as readers share their places' steps.
  JsonPath Path() const;
  bool IsPresent() const { return node_ != nullptr; }
  bool Has(std::string_view name) const;
  const nlohmann::json* Node() const { return node_; }

  // The one rule for fields a reader does not know (most often typing mistakes): each member
  // of this object that `known` does not name is a warning "unknown field, ignored" at its
  // place, and is ignored; the rest of the file is used.
  void Fields(const std::vector<std::string_view>& known) const;
  // The names of this object's members, sorted (none for another kind).
  std::vector<std::string> Keys() const;

  // Required fields of an object: absent or mistyped is an error.
  int32_t Int(std::string_view name, int32_t fallback = 0) const;
  int32_t IntIn(std::string_view name, int32_t min, int32_t max, int32_t fallback = 0) const;
  float Float(std::string_view name, float fallback = 0.0f) const;
  float FloatIn(std::string_view name, float min, float max, float fallback = 0.0f) const;
  // Full precision, where a float's rounding would change what is made from the value.
  double DoubleIn(std::string_view name, double min, double max, double fallback = 0.0) const;
  // A whole number written as an integer or with a zero fraction (3 or 3.0, not 3.5), for
  // files whose writers do not tell the two apart.
  int32_t WholeIn(std::string_view name, int32_t min, int32_t max, int32_t fallback = 0) const;
  // A name from `names`, as its index there; with Indices::Accepted the index itself may be
  // written instead. Anything else is an error listing the names.
  enum class Indices { Refused, Accepted };
  size_t OneOf(std::string_view name, std::span<const std::string_view> names, size_t fallback = 0,
               Indices indices = Indices::Refused) const;
  bool Bool(std::string_view name, bool fallback = false) const;
  std::string String(std::string_view name, std::string fallback = {}) const;

  // Optional fields: the default when absent; present but mistyped is still an error.
  int32_t OptionalInt(std::string_view name, int32_t defaultValue) const;
  float OptionalFloat(std::string_view name, float defaultValue) const;
  bool OptionalBool(std::string_view name, bool defaultValue) const;
  std::string OptionalString(std::string_view name, std::string defaultValue) const;
  double OptionalDoubleIn(std::string_view name, double min, double max, double defaultValue) const;
  int32_t OptionalIntIn(std::string_view name, int32_t min, int32_t max, int32_t defaultValue) const;
  float OptionalFloatIn(std::string_view name, float min, float max, float defaultValue) const;
  // Two numbers written [a, b], read as x and y (a point, a size), each in min..max; on any fault
  // the default, whole, as half a pair means nothing. A range [low, high] needs low not above high.
  static constexpr float kLowest = std::numeric_limits<float>::lowest();
  static constexpr float kHighest = std::numeric_limits<float>::max();
  Vector2 OptionalPair(std::string_view name, Vector2 defaultValue, float min = kLowest,
                       float max = kHighest) const;
  Vector2 OptionalRange(std::string_view name, Vector2 defaultValue, float min = kLowest,
                        float max = kHighest) const;

  // Nested parts. The optional ones are simply absent when missing.
  JsonReader Object(std::string_view name) const;
  JsonReader Array(std::string_view name) const;
  JsonReader OptionalObject(std::string_view name) const;
  JsonReader OptionalArray(std::string_view name) const;
  // A field of any kind.
  JsonReader Member(std::string_view name) const;
  JsonReader OptionalMember(std::string_view name) const;
  size_t Size() const;                        // elements of an array (0 otherwise)
  JsonReader operator[](size_t index) const;  // an element, at "name[index]"
  // The same node under another name in messages ("paths[\"Swoop\"]" instead of "paths[3]").
  JsonReader Labelled(std::string path) const;

  // This node itself (the elements of a list).
  int32_t AsInt(int32_t fallback = 0) const;
  float AsFloat(float fallback = 0.0f) const;
  float AsFloatIn(float min, float max, float fallback = 0.0f) const;
  double AsDoubleIn(double min, double max, double fallback = 0.0) const;
  int32_t AsWholeIn(int32_t min, int32_t max, int32_t fallback = 0) const;
  Vector2 AsPair(Vector2 fallback, float min = kLowest, float max = kHighest) const;
  bool AsBool(bool fallback = false) const;
  std::string AsString(std::string fallback = {}) const;
  size_t AsOneOf(std::span<const std::string_view> names, size_t fallback = 0,
                 Indices indices = Indices::Refused) const;
  // This node as a part: of the wrong kind, an error and an absent reader (which reads
  // silently). `count` asks for an array of exactly that many elements (a point, a pair).
  JsonReader AsObject() const;
  JsonReader AsArray(size_t count) const;

  // Reports a problem the reader cannot see itself, at this node or at one of its fields.
  void Error(std::string_view message) const;
  void FieldError(std::string_view name, std::string_view message) const;
  void Warning(std::string_view message) const;

  const std::string& File() const;
  size_t ErrorCount() const;

 private:
  // Where problems go: as text (warnings logged), or with their places.
  struct Sink {
    std::vector<std::string>* texts = nullptr;
    JsonReport* report = nullptr;
  };
  struct Step;
  struct Top;
  struct Value;
  JsonReader(const nlohmann::json& document, std::string file, Sink sink);
  JsonReader(const nlohmann::json* node, std::shared_ptr<const Step> step, const Top* top);
  enum class Need { Required, Optional };
  // The field as a value, absent when missing (with an error when required or not an object).
  Value FieldValue(std::string_view name, Need need) const;
  // The field's reader, or an absent one (with an error when required or not an object).
  JsonReader Field(std::string_view name, Need need) const;
  JsonReader Part(std::string_view name, Need need, nlohmann::json::value_t kind, const char* expected) const;
  JsonReader AsKind(nlohmann::json::value_t kind, const std::string& expected) const;
  JsonReader Absent() const { return JsonReader(nullptr, step_, top_); }
  Value Self() const;
  enum class Severity { Error, Warning };
  void Report(Severity severity, JsonPath path, std::string_view message) const;

  const nlohmann::json* node_;
  std::shared_ptr<const Step> step_;  // this reader's place; keeps `top_` alive
  const Top* top_;
};

}  // namespace Engine
