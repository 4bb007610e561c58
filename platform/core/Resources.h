#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// What a load gives back: the value, or the reason it failed (already logged).
template <class T>
struct Loaded {
  std::optional<T> value;
  std::string error;  // empty on success
  std::string file;   // the file as messages name it, relative to the data folder ("Maps/Map3.json")

  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

// Files under the data folder, named by resource path: "Maps/Map12" is Maps/Map12.json,
// "Tut" is Tut.txt (.json is tried first, then .txt, then the path as given when it has an
// extension). Paths that would leave the data folder are refused.
class Resources {
 public:
  // The data folder: set by the app; until then $NF_DATA_DIR, else ./data.
  static void SetDataDir(std::filesystem::path dir);
  static const std::filesystem::path& DataDir();

  // The file a resource path names, relative to the data folder; an error when the path is
  // refused or no file matches. Not logged: for questions like "is there a Map13?".
  static Loaded<std::filesystem::path> Find(std::string_view resource);
  // Why a name given by data (a resource path, an art name) is refused: empty, absolute, or
  // leading out of its folder. Empty when it may be used.
  static std::string Refusal(std::string_view name);
  static bool Exists(std::string_view resource) { return Find(resource).value.has_value(); }

  // Every data file is read whole, so none may be larger than this (the largest shipped one
  // is about 35 kB): a file beyond it is refused before it is read.
  static constexpr uintmax_t kMaxFileBytes = 4u << 20;
  static Loaded<std::string> LoadText(std::string_view resource);
  // An address the device's opener takes: a web address ("https://...") as it is; the path of
  // a data file ("page/index.html#more") as the file:// address of that file. A path that
  // names no data file is logged and given as it is.
  static std::string Address(std::string_view address);
  // Read as ParseJson reads: malformed JSON, a key given twice or nesting too deep is
  // reported with the file, the field and, for a syntax fault, the line and column.
  static Loaded<nlohmann::json> LoadJson(std::string_view resource);
};

}  // namespace Engine
