/*
 * Turns resource names into files under one data folder and loads them as text, JSON or a file
 * address. Loading runs in layers: the name is checked, candidate files are tried, the bytes are
 * read, and JSON is parsed from that text. Failures travel up as values with a reason, and a load
 * logs its failure once, at the layer where it arose.
 */
#include "platform/core/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/InputFile.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Set up on first use, so the working directory of that moment counts, not a later one. An empty
// NF_DATA_DIR is treated as unset.
fs::path& DataDirSlot() {
  static fs::path dir = [] {
    const char* env = std::getenv("NF_DATA_DIR");
    return env && *env ? fs::path(env) : fs::current_path() / "data";
  }();
  return dir;
}

template <class T>
Loaded<T> Failure(std::string error, std::string file = {}) {
  Log::Error(error);
  return {std::nullopt, std::move(error), std::move(file)};
}

}  // namespace

std::string Resources::Refusal(std::string_view resource) {
  if (resource.empty()) return "an empty resource path";
  if (resource.find('\0') != std::string_view::npos) return "a resource path with a NUL byte";
  fs::path path(resource);
  if (path.has_root_path()) return "resource path \"" + std::string(resource) + "\" is absolute";
  // Compared part by part: "a..b" passes, while "a/../b" is refused even though it would stay
  // inside.
  for (const fs::path& part : path)
    if (part == "..") return "resource path \"" + std::string(resource) + "\" leads out of the data folder";
  return {};
}

void Resources::SetDataDir(fs::path dir) { DataDirSlot() = std::move(dir); }

const fs::path& Resources::DataDir() { return DataDirSlot(); }

Loaded<fs::path> Resources::Find(std::string_view resource) {
  if (std::string refused = Refusal(resource); !refused.empty())
    return {std::nullopt, "Refused " + refused + ": resources are named relative to the data folder", {}};
  const std::string base(resource);
  std::vector<std::string> candidates = {base + ".json", base + ".txt"};
  // "page/index.html" is tried as page/index.html.json, page/index.html.txt and then as itself.
  if (fs::path(base).has_extension()) candidates.push_back(base);
  std::error_code ec;
  for (const std::string& candidate : candidates) {
    const fs::file_status status = fs::status(DataDir() / candidate, ec);
    if (fs::is_regular_file(status)) return {fs::path(candidate), {}, candidate};
    // A folder or pipe under a candidate's name ends the search, so it is reported rather than
    // hidden by a later candidate.
    if (fs::exists(status))
      return {std::nullopt, candidate + " " + InputFile::KindRefusal(status.type()), candidate};
  }
  return {std::nullopt,
          "Resource \"" + base + "\" not found: no " + candidates[0] + " or " + candidates[1] +
              (candidates.size() > 2 ? " or " + base : std::string()) + " in " + DataDir().string(),
          candidates[0]};
}

Loaded<std::string> Resources::LoadText(std::string_view resource) {
  Loaded<fs::path> found = Find(resource);
  if (!found) return Failure<std::string>(found.error, found.file);
  InputFile::Result read = InputFile::Read(DataDir() / *found, kMaxFileBytes);
  // A 5000000-byte file is reported against the limit of 4194304.
  if (read.tooLarge)
    return Failure<std::string>(found.file + ": the file is " + std::to_string(read.size) +
                                    " bytes; a data file is at most " + std::to_string(kMaxFileBytes),
                                found.file);
  if (!read) return Failure<std::string>(found.file + ": cannot be read (" + read.error + ")", found.file);
  return {std::move(*read.bytes), {}, found.file};
}

std::string Resources::Address(std::string_view address) {
  if (address.find("://") != std::string_view::npos) return std::string(address);
  const size_t hash = address.find('#');
  const std::string_view path = address.substr(0, hash);
  // The fragment keeps its '#', so it can be appended unchanged after the file is found by the
  // part before it.
  const std::string_view fragment =
      hash == std::string_view::npos ? std::string_view{} : address.substr(hash);
  Loaded<fs::path> found = Find(path);
  if (!found) {
    Log::Warning(std::string(address) + ": " + found.error);
    return std::string(address);
  }
  std::error_code ec;
  fs::path file = fs::weakly_canonical(fs::absolute(DataDir() / *found, ec), ec);
  return "file://" + file.generic_string() + std::string(fragment);
}

Loaded<nlohmann::json> Resources::LoadJson(std::string_view resource) {
  Loaded<std::string> text = LoadText(resource);
  // LoadText has already logged this, so it is passed on without Failure.
  if (!text) return {std::nullopt, text.error, text.file};
  ParsedJson parsed = ParseJson(*text, text.file);
  if (!parsed) return Failure<nlohmann::json>(parsed.problem->Text(), text.file);
  return {std::move(parsed.document), {}, text.file};
}

}  // namespace Engine
