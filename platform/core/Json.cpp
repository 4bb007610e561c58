#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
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

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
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

std::vector<std::string> UnknownFields(const json& object, const std::vector<std::string_view>& known) {
  std::vector<std::string> unknown;
  if (!object.is_object()) return unknown;
  for (const auto& [name, value] : object.items())
    if (std::find(known.begin(), known.end(), name) == known.end()) unknown.push_back(name);
  return unknown;
}

void JsonReader::Fields(const std::vector<std::string_view>& known) const {
  if (!node_) return;
  for (const std::string& name : UnknownFields(*node_, known))
    JsonReader(nullptr, Join(name), *this).Warning(kUnknownField);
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
  JsonReader part = Field(name, need);
  if (part.node_ && part.node_->type() != kind) {
    part.Error(std::string("expected ") + expected + ", found " + Found(*part.node_));
    part.node_ = nullptr;
  }
  return part;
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

int32_t JsonReader::AsInt(int32_t fallback) const {
  if (!node_) return fallback;
  if (!node_->is_number_integer()) {
    Error("expected an integer, found " + Found(*node_));
    return fallback;
  }
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  bool fits = node_->is_number_unsigned() ? node_->get<uint64_t>() <= static_cast<uint64_t>(kMax)
                                          : node_->get<int64_t>() >= kMin && node_->get<int64_t>() <= kMax;
  if (!fits) {
    Error("expected a 32-bit integer, found " + Found(*node_));
    return fallback;
  }
  return static_cast<int32_t>(node_->get<int64_t>());
}

float JsonReader::AsFloat(float fallback) const {
  if (!node_) return fallback;
  if (!node_->is_number()) {
    Error("expected a number, found " + Found(*node_));
    return fallback;
  }
  double value = node_->get<double>();
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
    Error("number out of range: " + Found(*node_));
    return fallback;
  }
  return static_cast<float>(value);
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

int32_t JsonReader::Int(std::string_view name, int32_t fallback) const {
  return Field(name, Need::Required).AsInt(fallback);
}

int32_t JsonReader::IntIn(std::string_view name, int32_t min, int32_t max, int32_t fallback) const {
  JsonReader field = Field(name, Need::Required);
  size_t before = ErrorCount();
  int32_t value = field.AsInt(fallback);
  if (!field.node_ || ErrorCount() != before) return fallback;
  if (value < min || value > max) {
    field.Error("expected an integer in " + std::to_string(min) + ".." + std::to_string(max) + ", found " +
                std::to_string(value));
    return fallback;
  }
  return value;
}

float JsonReader::Float(std::string_view name, float fallback) const {
  return Field(name, Need::Required).AsFloat(fallback);
}

float JsonReader::FloatIn(std::string_view name, float min, float max, float fallback) const {
  JsonReader field = Field(name, Need::Required);
  size_t before = ErrorCount();
  float value = field.AsFloat(fallback);
  if (!field.node_ || ErrorCount() != before) return fallback;
  if (value < min || value > max) {
    field.Error("expected a number in " + Number(min) + ".." + Number(max) + ", found " +
                Found(*field.node_));
    return fallback;
  }
  return value;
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
bool JsonReader::OptionalBool(std::string_view name, bool defaultValue) const {
  return Field(name, Need::Optional).AsBool(defaultValue);
}
std::string JsonReader::OptionalString(std::string_view name, std::string defaultValue) const {
  return Field(name, Need::Optional).AsString(std::move(defaultValue));
}

}  // namespace Engine
