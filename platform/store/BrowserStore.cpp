/*
 * Answers reads from a map filled once at construction and writes each change through to the
 * browser while saving_ is true. KeepInMemory turns saving off for the rest of the object's life,
 * and the map then carries on alone.
 */
#include "platform/store/BrowserStore.h"

#include <charconv>

#include "platform/core/Log.h"

namespace Engine {

namespace {
// from_chars stops at the first character that does not fit, so ptr must reach the end: "12x"
// fails there, and "2147483648" fails as out of range.
bool WholeNumber(const std::string& text, int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}
}  // namespace

BrowserStore::BrowserStore(std::unique_ptr<KeyValueArea> area, bool anotherCopyRunning,
                           const std::string& why)
    : area_(std::move(area)) {
  std::map<std::string, std::string> stored;
  std::string problem = why;
  if (!area_) {
    KeepInMemory(problem.empty() ? "the browser gives this page no storage" : problem);
    return;
  }
  if (!area_->ReadAll(std::string(kKeyPrefix), stored, problem)) {
    KeepInMemory("the browser's storage cannot be read (" + problem + ")");
    return;
  }
  for (const auto& [key, text] : stored) {
    int32_t value = 0;
    if (WholeNumber(text, value))
      values_.emplace(key, value);
    else
      Log::Error("saved setting '" + key + "' in the browser's storage is not a whole number ('" +
                 text.substr(0, 40) + "'); it is left out");
  }
  // Checked after loading, so a second tab still shows the saved values but never sets saving_.
  if (anotherCopyRunning) {
    KeepInMemory("another copy of the game is running in another tab or window");
    return;
  }
  saving_ = true;
}

void BrowserStore::SetInt(std::string_view key, int32_t value) {
  // The map comes first, so the new value holds for this session even if the write below is
  // refused.
  values_.insert_or_assign(std::string(key), value);
  if (!saving_) return;
  std::string problem;
  // Puts back the prefix that ReadAll removed: "coin" is stored as "nebula-flock.coin". After one
  // refusal later calls return above, so the problem is logged once.
  if (!area_->Write(std::string(kKeyPrefix) + std::string(key), std::to_string(value), problem))
    KeepInMemory("the browser refused to store '" + std::string(key) + "' (" + problem + ")");
}

std::optional<int32_t> BrowserStore::Read(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void BrowserStore::KeepInMemory(const std::string& why) {
  saving_ = false;
  saveProblem_ = "Progress cannot be saved: " + why + ". Scores and settings last until the game is closed.";
  Log::Error(saveProblem_);
}

}  // namespace Engine
