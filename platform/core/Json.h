#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Walks a parsed document and remembers where it is, so content code can write
// `reader.Int("health")` and a missing field or a wrong type becomes an error like
// "Maps/Map3.json: waves[2].cells[5].type: expected an integer, found a string" in the
// error list, never an exception. Every read returns the fallback on error.
// A reader of a part that is absent or of the wrong kind (already reported) reads silently
// as empty, so one mistake gives one message.
class JsonReader {
 public:
  JsonReader(const nlohmann::json& document, std::string file, std::vector<std::string>& errors);

  const std::string& Path() const { return path_; }  // "waves[2].cells[5]"; empty at the top
  bool IsPresent() const { return node_ != nullptr; }
  bool Has(std::string_view name) const;

  // Required fields of an object: absent or mistyped is an error.
  int32_t Int(std::string_view name, int32_t fallback = 0) const;
  int32_t IntIn(std::string_view name, int32_t min, int32_t max, int32_t fallback = 0) const;
  float Float(std::string_view name, float fallback = 0.0f) const;
  float FloatIn(std::string_view name, float min, float max, float fallback = 0.0f) const;
  bool Bool(std::string_view name, bool fallback = false) const;
  std::string String(std::string_view name, std::string fallback = {}) const;

  // Optional fields: the default when absent; present but mistyped is still an error.
  int32_t OptionalInt(std::string_view name, int32_t defaultValue) const;
  float OptionalFloat(std::string_view name, float defaultValue) const;
  bool OptionalBool(std::string_view name, bool defaultValue) const;
  std::string OptionalString(std::string_view name, std::string defaultValue) const;

  // Nested parts. The optional ones are simply absent when missing.
  JsonReader Object(std::string_view name) const;
  JsonReader Array(std::string_view name) const;
  JsonReader OptionalObject(std::string_view name) const;
  JsonReader OptionalArray(std::string_view name) const;
  size_t Size() const;                        // elements of an array (0 otherwise)
  JsonReader operator[](size_t index) const;  // an element, at "name[index]"
  // The same node under another name in messages ("paths[\"Swoop\"]" instead of "paths[3]").
  JsonReader Labelled(std::string path) const;

  // This node itself (the elements of a list of numbers).
  int32_t AsInt(int32_t fallback = 0) const;
  float AsFloat(float fallback = 0.0f) const;
  bool AsBool(bool fallback = false) const;
  std::string AsString(std::string fallback = {}) const;

  // Reports a problem the reader cannot see itself, at this node or at one of its fields.
  void Error(std::string_view message) const;
  void FieldError(std::string_view name, std::string_view message) const;

  const std::string& File() const { return *file_; }
  const std::vector<std::string>& Errors() const { return *errors_; }

 private:
  JsonReader(const nlohmann::json* node, std::string path, const JsonReader& parent);
  enum class Need { Required, Optional };
  // The field's reader, or an absent one (with an error when required or not an object).
  JsonReader Field(std::string_view name, Need need) const;
  JsonReader Part(std::string_view name, Need need, nlohmann::json::value_t kind, const char* expected) const;

  const nlohmann::json* node_;
  std::string path_;
  std::shared_ptr<const std::string> file_;
  std::vector<std::string>* errors_;
};

}  // namespace Engine
