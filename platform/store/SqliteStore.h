#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Settings in an SQLite file (WAL mode, synchronous=NORMAL: one write costs about 20 us).
// All values are also kept in memory, so a disk that fails mid-game loses nothing of the
// running session. Folding the journal back into the file (a checkpoint, several ms) runs on
// a worker thread with its own connection, never inside SetInt.
class SqliteStore : public SettingsStore {
 public:
  // Opens or creates the store at `file`, creating its folder. Never fails:
  // - a file whose content fails its checks (not a database, foreign, empty, corrupt) is
  //   logged, kept aside as "<name>.damaged-YYYYMMDD-HHMMSS" (with its -wal and -shm) and a
  //   fresh store begins;
  // - where nothing can be written now (read-only folder or file, full disk, journal files
  //   that cannot be opened, too few file descriptors), the file stays where it is, its values
  //   are loaded as far as they can be read, the store keeps changes in memory, CanSave() is
  //   false and SaveProblem() says that progress cannot be saved;
  // - a new file is built under a temporary name and renamed into place complete, so a
  //   killed first start leaves either no file or a whole one;
  // - the store takes an exclusive lock on "<name>.lock" beside the file for its whole life:
  //   a second copy of the game finds it taken, reads the values and keeps its own changes in
  //   memory, so two copies never write over each other.
  static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file);
  ~SqliteStore() override;

  void SetInt(std::string_view key, int32_t value) override;
  bool CanSave() const override { return db_ != nullptr; }
  std::string SaveProblem() const override { return saveProblem_; }

  const std::filesystem::path& File() const { return file_; }
  // Where Open kept a damaged file; empty when there was none.
  const std::filesystem::path& DamagedCopy() const { return damagedCopy_; }
  // Blocks until the checkpoint worker has nothing left to do; how many checkpoints it ran.
  int WaitForCheckpoints();

 protected:
  std::optional<int32_t> Read(std::string_view key) const override;

 private:
  class Checkpointer;
  // Damaged: the content fails its checks. Unavailable: the file may be sound but cannot be
  // used for saving now.
  enum class Verdict { Good, Damaged, Unavailable };
  struct Inspection {
    Verdict verdict = Verdict::Good;
    std::string reason;
  };

  explicit SqliteStore(std::filesystem::path file);
  void Start();
  Inspection OpenExisting();
  void ReadWhatIsThere();
  Inspection Inspect(bool immutable);
  Inspection Check();
  Inspection CreateFresh();
  void RepairJournalModes();
  Inspection Prepare();
  Inspection LoadValues();
  bool SetAside(const std::string& reason);
  void KeepInMemory(const std::string& why);
  void Close();
  bool TakeLock();

  std::filesystem::path file_;
  std::filesystem::path damagedCopy_;
  std::string saveProblem_;
  std::map<std::string, int32_t, std::less<>> values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  int lockFd_ = -1;
  int writesSinceCheckpoint_ = 0;
  std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace Engine
