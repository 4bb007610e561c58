#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/store/SettingsStore.h"

namespace Engine {

// Where a browser keeps a page's strings (its local storage), or a stand-in in tests.
class KeyValueArea {
 public:
  virtual ~KeyValueArea() = default;
  // Every stored key whose name starts with `prefix`, the prefix removed. False, with the
  // reason, when the area cannot be read at all.
  virtual bool ReadAll(const std::string& prefix, std::map<std::string, std::string>& out,
                       std::string& problem) const = 0;
  // Stores one value at once. False, with the reason, when the browser refused it (its
  // quota, or storage turned off for the page).
  virtual bool Write(const std::string& key, const std::string& value, std::string& problem) = 0;
};

// Settings in the browser's storage, one entry per key ("nebula-flock.coin" = "120"), each
// change written through at once like the SQLite store's. The values are also kept in memory,
// so storage that fails mid-game loses nothing of the running session:
// - a stored value that is not a 32-bit whole number is reported by key and left out;
// - when the area cannot be read or a write is refused, CanSave() turns false and
//   SaveProblem() says why, and play goes on in memory;
// - another copy of the game open in another tab holds the saves: this one reads them, says
//   so, and keeps its own changes in memory, so two tabs never write over each other.
class BrowserStore : public SettingsStore {
 public:
  static constexpr std::string_view kKeyPrefix = "nebula-flock.";

  // `area` null: the page has no storage at all (`why` says so).
  BrowserStore(std::unique_ptr<KeyValueArea> area, bool anotherCopyRunning, const std::string& why = {});

  void SetInt(std::string_view key, int32_t value) override;
  bool CanSave() const override { return saving_; }
  std::string SaveProblem() const override { return saveProblem_; }

 protected:
  std::optional<int32_t> Read(std::string_view key) const override;

 private:
  void KeepInMemory(const std::string& why);

  std::unique_ptr<KeyValueArea> area_;
  std::map<std::string, int32_t, std::less<>> values_;
  std::string saveProblem_;
  bool saving_ = false;
};

}  // namespace Engine
