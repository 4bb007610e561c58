#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

// Rendered sounds kept on disk between runs, so that only the first run after a recipe changes
// pays for synthesising it (seconds of CPU for the music loops). An entry is keyed by the
// recipe's exact text; a damaged or stale file (its header, size or checksum wrong; a pipe, a
// folder or a link in its place) is never played, only rendered over. The cache is a saving,
// not a store: a folder that cannot be written just renders every run, with one warning.
class ClipCache {
 public:
  explicit ClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The samples kept for this recipe text, if a whole entry is there.
  std::optional<std::vector<int16_t>> Read(std::string_view name, std::string_view recipe) const;
  // Keeps the samples rendered from this recipe text, replacing the name's older entries.
  void Write(std::string_view name, std::string_view recipe, const std::vector<int16_t>& samples) const;

 private:
  std::filesystem::path EntryPath(std::string_view name, std::string_view recipe) const;

  std::filesystem::path folder_;
  mutable std::atomic<bool> warned_{false};
};

}  // namespace Engine
