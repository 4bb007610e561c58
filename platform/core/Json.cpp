#include "platform/core/Json.h"

#include <cmath>
#include <cstdio>
#include <limits>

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

std::string Join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

}  // namespace

JsonReader::JsonReader(const json& document, std::string file, std::vector<std::string>& errors)
    : node_(&document), file_(std::make_shared<const std::string>(std::move(file))), errors_(&errors) {}

JsonReader::JsonReader(const json* node, std::string path, const JsonReader& parent)
    : node_(node), path_(std::move(path)), file_(parent.file_), errors_(parent.errors_) {}

bool JsonReader::Has(std::string_view name) const {
  return node_ && node_->is_object() && node_->find(name) != node_->end();
}

void JsonReader::Error(std::string_view message) const {
  errors_->push_back(*file_ + ": " + (path_.empty() ? "" : path_ + ": ") + std::string(message));
}

void JsonReader::FieldError(std::string_view name, std::string_view message) const {
  JsonReader(nullptr, Join(path_, name), *this).Error(message);
}

JsonReader JsonReader::Field(std::string_view name, Need need) const {
  JsonReader absent(nullptr, Join(path_, name), *this);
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
  return JsonReader(&*it, absent.path_, *this);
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

JsonReader JsonReader::operator[](size_t index) const {
  std::string path = path_ + "[" + std::to_string(index) + "]";
  bool inside = node_ && node_->is_array() && index < node_->size();
  return JsonReader(inside ? &(*node_)[index] : nullptr, std::move(path), *this);
}

JsonReader JsonReader::Labelled(std::string path) const { return JsonReader(node_, std::move(path), *this); }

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
  size_t before = errors_->size();
  int32_t value = field.AsInt(fallback);
  if (!field.node_ || errors_->size() != before) return fallback;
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
  size_t before = errors_->size();
  float value = field.AsFloat(fallback);
  if (!field.node_ || errors_->size() != before) return fallback;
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
