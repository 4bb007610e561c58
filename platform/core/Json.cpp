#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <utility>

#include "platform/core/Log.h"

namespace Engine {

using nlohmann::json;

namespace {

// What a node holds, for "expected X, found Y": short values as written, containers by kind.
std::string Found(const json& node) {
  if (node.is_object()) return "an object";
  if (node.is_array()) return "an array";
  // Invalid UTF-8 in a string is shown replaced, never thrown.
  std::string text = node.dump(-1, ' ', false, json::error_handler_t::replace);
  constexpr size_t kLongest = 40;
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// A bound as messages show it.
std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
std::string Shown(int32_t value) { return std::to_string(value); }

// "a, b or c"; a long table by its ends. The indices too when they may be written instead.
std::string Choices(std::span<const std::string_view> names, JsonReader::Indices indices) {
  constexpr size_t kListed = 8;
  std::string text;
  if (names.size() > kListed) {
    text = "one of " + std::string(names.front()) + " ... " + std::string(names.back()) + " (" +
           std::to_string(names.size()) + " names)";
  } else {
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
      text += names[i];
    }
  }
  if (indices == JsonReader::Indices::Accepted && !names.empty())
    text += ", or an index in 0.." + std::to_string(names.size() - 1);
  return text;
}

// The members of `object` that `known` does not name.
std::vector<std::string> UnknownFields(const json& object, const std::vector<std::string_view>& known) {
  std::vector<std::string> unknown;
  if (!object.is_object()) return unknown;
  for (const auto& [name, value] : object.items())
    if (std::find(known.begin(), known.end(), name) == known.end()) unknown.push_back(name);
  return unknown;
}

// The library's words without its "[json.exception.x.n] " tag and "parse error at ...: " lead.
std::string LibraryWords(std::string message) {
  if (auto end = message.find("] "); message.starts_with("[json.exception.") && end != std::string::npos)
    message.erase(0, end + 2);
  if (message.starts_with("parse error")) {
    if (auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
  }
  return Printable(message);
}

// Builds the document while remembering where it is. The stack is explicit, so deep nesting
// cannot exhaust the call stack.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::string_view text) : text_(text) {}

  json root;
  std::optional<std::pair<JsonPath, std::string>> failure;

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(json::number_integer_t value) { return Put(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Put(value); }
  bool string(json::string_t& value) { return Put(std::move(value)); }
  bool binary(json::binary_t&) { return Fail("binary values are not allowed"); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool key(json::string_t& name) {
    Frame& top = frames_.back();
    top.key = name;
    if (top.node->contains(name)) return Fail("appears twice");
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    std::string words = LibraryWords(error.what());
    // The reader counts the byte it stopped at; past the last byte, the fault is the end.
    const size_t at = words.find("unexpected end of input") != std::string::npos ? text_.size()
                      : position > 0                                             ? position - 1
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
    return Fail("line " + std::to_string(line) + ", column " + std::to_string(column) +
                ": malformed JSON: " + words);
  }

 private:
  struct Frame {
    json* node;
    std::string key;
  };

  json* Slot() {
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
  bool Put(json value) {
    *Slot() = std::move(value);
    MemberDone();
    return true;
  }
  bool Open(json value) {
    if (frames_.size() >= ParsedJson::kMaxDepth) return Fail("nested too deeply");
    json* slot = Slot();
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
        if (!frame.key.empty()) path.push_back({frame.key, -1});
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

}  // namespace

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

std::string JsonPathText(JsonPath::const_iterator begin, JsonPath::const_iterator end) {
  std::string text;
  for (auto it = begin; it != end; ++it) {
    if (it->index >= 0) {
      text += "[" + std::to_string(it->index) + "]";
    } else {
      if (!text.empty()) text += ".";
      text += Printable(it->key);
    }
  }
  return text;
}

std::string JsonProblem::Text() const {
  const std::string where = JsonPathText(path);
  return file + ": " + (where.empty() ? "" : where + ": ") + message;
}

void JsonReport::Log() const {
  for (const JsonProblem& error : errors) Log::Error(error.Text());
  for (const JsonProblem& warning : warnings) Log::Warning(warning.Text());
}

ParsedJson ParseJson(std::string_view text, std::string file) {
  ParsedJson parsed;
  DocumentBuilder builder(text);
  try {
    const bool read = json::sax_parse(text, &builder, json::input_format_t::json, true, true);
    if (builder.failure) {
      parsed.problem =
          JsonProblem{std::move(file), std::move(builder.failure->first), std::move(builder.failure->second)};
    } else if (!read) {
      parsed.problem = JsonProblem{std::move(file), {}, "malformed JSON: not a JSON document"};
    }
  } catch (const std::exception& error) {
    parsed.problem = JsonProblem{std::move(file), {}, "malformed JSON: " + LibraryWords(error.what())};
  }
  parsed.document = std::move(builder.root);
  return parsed;
}

JsonReader::JsonReader(const json& document, std::string file, std::vector<std::string>& errors)
    : node_(&document),
      file_(std::make_shared<const std::string>(std::move(file))),
      sink_{&errors, nullptr} {}

JsonReader::JsonReader(const json& document, std::string file, JsonReport& report)
    : node_(&document),
      file_(std::make_shared<const std::string>(std::move(file))),
      sink_{nullptr, &report} {}

JsonReader::JsonReader(const json* node, JsonPath path, const JsonReader& parent)
    : node_(node), path_(std::move(path)), file_(parent.file_), sink_(parent.sink_) {}

JsonPath JsonReader::Join(std::string_view name) const {
  JsonPath path = path_;
  path.push_back({std::string(name), -1});
  return path;
}

bool JsonReader::Has(std::string_view name) const {
  return node_ && node_->is_object() && node_->find(name) != node_->end();
}

void JsonReader::Error(std::string_view message) const {
  JsonProblem problem{*file_, path_, std::string(message)};
  if (sink_.report)
    sink_.report->errors.push_back(std::move(problem));
  else
    sink_.texts->push_back(problem.Text());
}

void JsonReader::Warning(std::string_view message) const {
  JsonProblem problem{*file_, path_, std::string(message)};
  if (sink_.report)
    sink_.report->warnings.push_back(std::move(problem));
  else
    Log::Warning(problem.Text());
}

size_t JsonReader::ErrorCount() const {
  return sink_.report ? sink_.report->errors.size() : sink_.texts->size();
}

void JsonReader::FieldError(std::string_view name, std::string_view message) const {
  JsonReader(nullptr, Join(name), *this).Error(message);
}

void JsonReader::Fields(const std::vector<std::string_view>& known) const {
  if (!node_) return;
  for (const std::string& name : UnknownFields(*node_, known))
    JsonReader(nullptr, Join(name), *this).Warning("unknown field, ignored");
}

std::vector<std::string> JsonReader::Keys() const {
  std::vector<std::string> keys;
  if (node_ && node_->is_object())
    for (const auto& [name, value] : node_->items()) keys.push_back(name);
  return keys;
}

JsonReader JsonReader::Field(std::string_view name, Need need) const {
  JsonReader absent(nullptr, Join(name), *this);
  if (!node_) return absent;
  if (!node_->is_object()) {
    Error("expected an object, found " + Found(*node_));
    return absent;
  }
  auto it = node_->find(name);
  if (it == node_->end()) {
    if (need == Need::Required) absent.Error("missing");
    return absent;
  }
  absent.node_ = &*it;
  return absent;
}

JsonReader JsonReader::Part(std::string_view name, Need need, json::value_t kind,
                            const char* expected) const {
  return Field(name, need).AsKind(kind, expected);
}

JsonReader JsonReader::AsKind(json::value_t kind, const std::string& expected) const {
  if (!node_ || node_->type() == kind) return *this;
  Error("expected " + expected + ", found " + Found(*node_));
  return Absent();
}

JsonReader JsonReader::AsObject() const { return AsKind(json::value_t::object, "an object"); }

JsonReader JsonReader::AsArray(size_t count) const {
  JsonReader list = AsKind(json::value_t::array, "an array of " + std::to_string(count) + " elements");
  if (!list.node_ || list.node_->size() == count) return list;
  Error("expected " + std::to_string(count) + " elements, found " + std::to_string(list.node_->size()));
  return Absent();
}

JsonReader JsonReader::Object(std::string_view name) const {
  return Part(name, Need::Required, json::value_t::object, "an object");
}
JsonReader JsonReader::Array(std::string_view name) const {
  return Part(name, Need::Required, json::value_t::array, "an array");
}
JsonReader JsonReader::OptionalObject(std::string_view name) const {
  return Part(name, Need::Optional, json::value_t::object, "an object");
}
JsonReader JsonReader::OptionalArray(std::string_view name) const {
  return Part(name, Need::Optional, json::value_t::array, "an array");
}

size_t JsonReader::Size() const { return node_ && node_->is_array() ? node_->size() : 0; }

JsonReader JsonReader::Member(std::string_view name) const { return Field(name, Need::Required); }
JsonReader JsonReader::OptionalMember(std::string_view name) const { return Field(name, Need::Optional); }

JsonReader JsonReader::operator[](size_t index) const {
  JsonPath path = path_;
  path.push_back({{}, static_cast<long>(index)});
  bool inside = node_ && node_->is_array() && index < node_->size();
  return JsonReader(inside ? &(*node_)[index] : nullptr, std::move(path), *this);
}

JsonReader JsonReader::Labelled(std::string path) const {
  return JsonReader(node_, JsonPath{{std::move(path), -1}}, *this);
}

std::optional<int32_t> JsonReader::IntValue() const {
  if (!node_) return std::nullopt;
  if (!node_->is_number_integer()) {
    Error("expected an integer, found " + Found(*node_));
    return std::nullopt;
  }
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  bool fits = node_->is_number_unsigned() ? node_->get<uint64_t>() <= static_cast<uint64_t>(kMax)
                                          : node_->get<int64_t>() >= kMin && node_->get<int64_t>() <= kMax;
  if (!fits) {
    Error("expected a 32-bit integer, found " + Found(*node_));
    return std::nullopt;
  }
  return static_cast<int32_t>(node_->get<int64_t>());
}

std::optional<double> JsonReader::DoubleValue() const {
  if (!node_) return std::nullopt;
  if (!node_->is_number()) {
    Error("expected a number, found " + Found(*node_));
    return std::nullopt;
  }
  double value = node_->get<double>();
  if (!std::isfinite(value)) {
    Error("number out of range: " + Found(*node_));
    return std::nullopt;
  }
  return value;
}

std::optional<float> JsonReader::FloatValue() const {
  std::optional<double> value = DoubleValue();
  if (!value) return std::nullopt;
  if (std::fabs(*value) > std::numeric_limits<float>::max()) {
    Error("number out of range: " + Found(*node_));
    return std::nullopt;
  }
  return static_cast<float>(*value);
}

std::optional<int32_t> JsonReader::WholeValue(int32_t min, int32_t max) const {
  if (!node_) return std::nullopt;
  const bool whole = node_->is_number_integer() ||
                     (node_->is_number_float() && std::floor(node_->get<double>()) == node_->get<double>());
  if (!whole) {
    Error("expected an integer, found " + Found(*node_));
    return std::nullopt;
  }
  // Compared before narrowing, so a value beyond 32 bits is reported as out of the range.
  int64_t value = 0;
  bool within = false;
  if (node_->is_number_unsigned()) {
    const uint64_t number = node_->get<uint64_t>();
    value = static_cast<int64_t>(std::min<uint64_t>(number, std::numeric_limits<int64_t>::max()));
    within = value >= min && value <= max;
  } else if (node_->is_number_integer()) {
    value = node_->get<int64_t>();
    within = value >= min && value <= max;
  } else {
    const double real = node_->get<double>();
    within = real >= min && real <= max;
    if (within) value = static_cast<int64_t>(real);
  }
  if (!within) {
    Error("expected an integer in " + Shown(min) + ".." + Shown(max) + ", found " + Found(*node_));
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

template <class T>
std::optional<T> JsonReader::Within(std::optional<T> value, T min, T max, const char* expected) const {
  if (!value || (*value >= min && *value <= max)) return value;
  Error(std::string("expected ") + expected + " in " + Shown(min) + ".." + Shown(max) + ", found " +
        Found(*node_));
  return std::nullopt;
}

std::optional<Vector2> JsonReader::PairValue(float min, float max, Order order) const {
  const JsonReader pair = AsArray(2);
  if (!pair.node_) return std::nullopt;
  const std::optional<float> first = pair[0].Within(pair[0].FloatValue(), min, max, "a number");
  const std::optional<float> second = pair[1].Within(pair[1].FloatValue(), min, max, "a number");
  if (!first || !second) return std::nullopt;
  if (order == Order::Ascending && *first > *second) {
    Error("expected [low, high] with low not above high, found [" + Shown(*first) + ", " + Shown(*second) +
          "]");
    return std::nullopt;
  }
  return Vector2{*first, *second};
}

int32_t JsonReader::AsInt(int32_t fallback) const { return IntValue().value_or(fallback); }
float JsonReader::AsFloat(float fallback) const { return FloatValue().value_or(fallback); }

float JsonReader::AsFloatIn(float min, float max, float fallback) const {
  return Within(FloatValue(), min, max, "a number").value_or(fallback);
}

double JsonReader::AsDoubleIn(double min, double max, double fallback) const {
  return Within(DoubleValue(), min, max, "a number").value_or(fallback);
}

int32_t JsonReader::AsWholeIn(int32_t min, int32_t max, int32_t fallback) const {
  return WholeValue(min, max).value_or(fallback);
}

Vector2 JsonReader::AsPair(Vector2 fallback, float min, float max) const {
  return PairValue(min, max, Order::Any).value_or(fallback);
}

bool JsonReader::AsBool(bool fallback) const {
  if (!node_) return fallback;
  if (!node_->is_boolean()) {
    Error("expected true or false, found " + Found(*node_));
    return fallback;
  }
  return node_->get<bool>();
}

std::string JsonReader::AsString(std::string fallback) const {
  if (!node_) return fallback;
  if (!node_->is_string()) {
    Error("expected a string, found " + Found(*node_));
    return fallback;
  }
  return node_->get<std::string>();
}

size_t JsonReader::AsOneOf(std::span<const std::string_view> names, size_t fallback, Indices indices) const {
  if (!node_) return fallback;
  if (node_->is_string()) {
    auto found = std::find(names.begin(), names.end(), node_->get_ref<const std::string&>());
    if (found != names.end()) return static_cast<size_t>(found - names.begin());
  } else if (indices == Indices::Accepted && node_->is_number()) {
    const double index = node_->get<double>();
    if (std::floor(index) == index && index >= 0 && index < static_cast<double>(names.size()))
      return static_cast<size_t>(index);
  }
  Error("expected " + Choices(names, indices) + ", found " + Found(*node_));
  return fallback;
}

int32_t JsonReader::Int(std::string_view name, int32_t fallback) const {
  return Field(name, Need::Required).AsInt(fallback);
}

int32_t JsonReader::IntIn(std::string_view name, int32_t min, int32_t max, int32_t fallback) const {
  JsonReader field = Field(name, Need::Required);
  return field.Within(field.IntValue(), min, max, "an integer").value_or(fallback);
}

float JsonReader::Float(std::string_view name, float fallback) const {
  return Field(name, Need::Required).AsFloat(fallback);
}

float JsonReader::FloatIn(std::string_view name, float min, float max, float fallback) const {
  return Field(name, Need::Required).AsFloatIn(min, max, fallback);
}

double JsonReader::DoubleIn(std::string_view name, double min, double max, double fallback) const {
  return Field(name, Need::Required).AsDoubleIn(min, max, fallback);
}

int32_t JsonReader::WholeIn(std::string_view name, int32_t min, int32_t max, int32_t fallback) const {
  return Field(name, Need::Required).AsWholeIn(min, max, fallback);
}

size_t JsonReader::OneOf(std::string_view name, std::span<const std::string_view> names, size_t fallback,
                         Indices indices) const {
  return Field(name, Need::Required).AsOneOf(names, fallback, indices);
}

bool JsonReader::Bool(std::string_view name, bool fallback) const {
  return Field(name, Need::Required).AsBool(fallback);
}

std::string JsonReader::String(std::string_view name, std::string fallback) const {
  return Field(name, Need::Required).AsString(std::move(fallback));
}

int32_t JsonReader::OptionalInt(std::string_view name, int32_t defaultValue) const {
  return Field(name, Need::Optional).AsInt(defaultValue);
}
float JsonReader::OptionalFloat(std::string_view name, float defaultValue) const {
  return Field(name, Need::Optional).AsFloat(defaultValue);
}
double JsonReader::OptionalDoubleIn(std::string_view name, double min, double max,
                                    double defaultValue) const {
  return Field(name, Need::Optional).AsDoubleIn(min, max, defaultValue);
}
int32_t JsonReader::OptionalIntIn(std::string_view name, int32_t min, int32_t max,
                                  int32_t defaultValue) const {
  JsonReader field = Field(name, Need::Optional);
  return field.Within(field.IntValue(), min, max, "an integer").value_or(defaultValue);
}
float JsonReader::OptionalFloatIn(std::string_view name, float min, float max, float defaultValue) const {
  return Field(name, Need::Optional).AsFloatIn(min, max, defaultValue);
}
Vector2 JsonReader::OptionalPair(std::string_view name, Vector2 defaultValue, float min, float max) const {
  return Field(name, Need::Optional).AsPair(defaultValue, min, max);
}
Vector2 JsonReader::OptionalRange(std::string_view name, Vector2 defaultValue, float min, float max) const {
  return Field(name, Need::Optional).PairValue(min, max, Order::Ascending).value_or(defaultValue);
}
bool JsonReader::OptionalBool(std::string_view name, bool defaultValue) const {
  return Field(name, Need::Optional).AsBool(defaultValue);
}
std::string JsonReader::OptionalString(std::string_view name, std::string defaultValue) const {
  return Field(name, Need::Optional).AsString(std::move(defaultValue));
}

}  // namespace Engine
