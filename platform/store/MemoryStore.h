#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/store/SettingsStore.h"

namespace Engine {

// Settings kept in memory: for tests, and for a game that has nowhere to save. Given a
// save problem, it reports that it cannot save, as the SQLite store does on a read-only disk.
class MemoryStore : public SettingsStore {
 public:
  explicit MemoryStore(std::string saveProblem = {}) : saveProblem_(std::move(saveProblem)) {}

  void SetInt(std::string_view key, int32_t value) override;
  bool CanSave() const override { return saveProblem_.empty(); }
  std::string SaveProblem() const override { return saveProblem_; }

 protected:
  std::optional<int32_t> Read(std::string_view key) const override;

 private:
  std::map<std::string, int32_t, std::less<>> values_;
  std::string saveProblem_;
};

}  // namespace Engine
