#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Our marker in the file header: a database without it was not written by us.
constexpr int kApplicationId = 0x4E464C4B;  // "NFLK"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
// SQLite's own automatic checkpoint comes every 1,000 journal pages, inside the write that
// crosses the mark (8-15 ms here); ours is asked for this often and runs on the worker. Asking
// more often costs the game's writes more, through the worker's syncs of the same disk.
constexpr int kWritesPerCheckpoint = 1000;

// Only these say that the file's content is broken; every other failure (busy, full,
// read-only, cannot open a journal file, out of descriptors or memory) is about the
// surroundings, which may be mended, so the file is left where it is.
bool IsContentError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // our own statements fail so only on a file without our table
      return true;
    default:
      return false;
  }
}

std::string Quote(const fs::path& path) { return "\"" + path.string() + "\""; }

// A stored text as a message may show it: short, and without control bytes.
std::string Printable(std::string_view text) {
  constexpr size_t kLongest = 40;
  std::string out;
  for (unsigned char c : text.substr(0, kLongest)) out += c < ' ' || c == 0x7F ? '?' : static_cast<char>(c);
  return text.size() > kLongest ? out + "..." : out;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  return fs::path(path.string() + std::string(suffix));
}

// Creating, writing and removing a file is the only sure test of a writable folder (a
// read-only mount, a full disk and missing permissions all look alike from outside).
std::string WriteProblem(const fs::path& dir) {
  fs::path probe = dir / ".write-test";
  std::FILE* f = std::fopen(probe.c_str(), "wx");
  if (!f && errno == EEXIST) {
    fs::remove(probe);
    f = std::fopen(probe.c_str(), "wx");
  }
  if (!f) return std::strerror(errno);
  bool written = std::fputc('x', f) != EOF;
  int writeErrno = errno;
  bool closed = std::fclose(f) == 0;
  if (!closed) writeErrno = errno;
  std::error_code ec;
  fs::remove(probe, ec);
  if (!written || !closed) return std::strerror(writeErrno);
  return {};
}

// Flushes a file or a folder to the disk; false when it cannot be opened or synced.
bool SyncPath(const fs::path& path, bool folder) {
  // Not blocking: a pipe planted in the file's place would otherwise hold the open for ever.
  int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool Writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Runs a statement that yields at most one row and returns its first column as text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    out.clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string ImmutableUri(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

// A thread with its own connection that folds the journal into the file when asked. A
// passive checkpoint never blocks the game's writes; a kill in the middle of one loses
// nothing, since the journal stays authoritative until the fold is complete.
class SqliteStore::Checkpointer {
 public:
  explicit Checkpointer(fs::path file) : file_(std::move(file)), thread_([this] { Run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Request() {
    {
      std::lock_guard lock(mutex_);
      pending_ = true;
    }
    wake_.notify_all();
  }
  int WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !running_; });
    return done_;
  }

 private:
  // A connection sees the journal only once it has read the file.
  sqlite3* Connect() const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return nullptr;
    }
    // The game's connection checkpoints when it closes; this one must not do it twice.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
  }

  void Run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return pending_ || stop_; });
      if (stop_) break;
      pending_ = false;
      running_ = true;
      lock.unlock();
      if (!db) db = Connect();
      int folded = 0;
      if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &folded);
      lock.lock();
      done_ += folded > 0;
      running_ = false;
      idle_.notify_all();
    }
    lock.unlock();
    sqlite3_close_v2(db);
  }

  fs::path file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool pending_ = false;
  bool running_ = false;
  bool stop_ = false;
  int done_ = 0;
  std::thread thread_;  // last: starts once the fields above exist
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(file));
  store->Start();
  return store;
}

SqliteStore::SqliteStore(fs::path file) : file_(std::move(file)) {}

SqliteStore::~SqliteStore() {
  Close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SqliteStore::TakeLock() {
  const fs::path lockFile = WithSuffix(file_, ".lock");
  // A link in the lock file's place is not followed: it would make a file elsewhere.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  // In a read-only folder an existing lock file still locks; without one there is nothing
  // a second copy could write either.
  if (lockFd_ < 0) lockFd_ = ::open(lockFile.c_str(), O_RDONLY | kFlags);
  if (lockFd_ < 0) return true;
  int rc;
  while ((rc = ::flock(lockFd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0 || errno != EWOULDBLOCK) return true;
  ::close(lockFd_);
  lockFd_ = -1;
  return false;
}

void SqliteStore::Start() {
  fs::path dir = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    KeepInMemory("the folder " + Quote(dir) + " cannot be created (" + ec.message() + ")");
    return;
  }
  bool existed = fs::exists(file_, ec);
  if (!TakeLock()) {
    // The other copy owns the file: read what it has saved so far, never repair or replace it.
    if (existed) ReadWhatIsThere();
    KeepInMemory("another copy of the game is running");
    return;
  }
  if (std::string problem = WriteProblem(dir); !problem.empty()) {
    if (existed) ReadWhatIsThere();
    KeepInMemory("the folder " + Quote(dir) + " is not writable (" + problem + ")");
    return;
  }
  if (existed) {
    RepairJournalModes();
    Inspection found = OpenExisting();
    if (found.verdict == Verdict::Good) return;
    Close();
    if (found.verdict == Verdict::Unavailable) {
      if (values_.empty()) ReadWhatIsThere();
      KeepInMemory(Quote(file_) + " cannot be written now (" + found.reason + ")");
      return;
    }
    values_.clear();
    if (!SetAside(found.reason)) return;
  }
  Inspection fresh = CreateFresh();
  if (fresh.verdict != Verdict::Good) {
    Close();
    KeepInMemory(Quote(file_) + " cannot be created (" + fresh.reason + ")");
  }
}

// Journal files left by an earlier run that this user cannot write (a -shm made while the
// file was write-protected takes its modes) would fail the first write of every later
// start. Ours are given back their write bit; a -shm we do not own is only an index that
// SQLite rebuilds, so it may go. A -wal holds saved values and is never removed.
void SqliteStore::RepairJournalModes() {
  std::error_code ec;
  for (std::string_view suffix : {"-wal", "-shm"}) {
    const fs::path journal = WithSuffix(file_, suffix);
    if (!fs::is_regular_file(journal, ec) || Writable(journal)) continue;
    fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (!Writable(journal) && suffix == "-shm") fs::remove(journal, ec);
    const bool mended = Writable(journal) || !fs::exists(journal, ec);
    Log::Info("Settings file " + Quote(file_) + ": " + std::string(suffix) + " was not writable; " +
              (mended ? "mended it" : "could not mend it"));
  }
}

SqliteStore::Inspection SqliteStore::OpenExisting() {
  std::error_code ec;
  if (fs::is_regular_file(file_, ec) && fs::file_size(file_, ec) == 0 &&
      !fs::exists(WithSuffix(file_, "-wal"), ec))
    return {Verdict::Damaged, "the file is empty"};
  // Read-write from the start: only a writer can roll back a journal left by a killed run.
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK)
    return {IsContentError(rc) ? Verdict::Damaged : Verdict::Unavailable,
            db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Closing the last connection folds the -wal into the file and deletes it; a damaged
  // file is kept aside with its -wal as found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Inspection found = Check();
  if (found.verdict != Verdict::Good) return found;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // SQLite opens a write-protected file or journal for reading without a word; the first
  // write would fail mid-game instead of now.
  if (sqlite3_db_readonly(db_, "main") == 1) return {Verdict::Unavailable, "the file is write-protected"};
  for (std::string_view suffix : {"-wal", "-shm"})
    if (const fs::path journal = WithSuffix(file_, suffix); fs::exists(journal, ec) && !Writable(journal))
      return {Verdict::Unavailable, "its journal " + Quote(journal) + " is not writable"};
  return Prepare();
}

// Loads the values of a file that cannot be written, as far as it can be read. A read-only
// connection sees the -wal too; where it cannot (the folder takes no -shm, the -wal cannot
// be opened), an immutable one still reads what was last folded into the file. Without a
// -wal the immutable read is the whole truth and leaves nothing behind.
void SqliteStore::ReadWhatIsThere() {
  std::error_code ec;
  bool withJournal = fs::exists(WithSuffix(file_, "-wal"), ec);
  if (!withJournal || Inspect(false).verdict != Verdict::Good) {
    Close();
    values_.clear();
    if (Inspect(true).verdict != Verdict::Good) values_.clear();
  }
  Close();
}

SqliteStore::Inspection SqliteStore::Inspect(bool immutable) {
  int rc = immutable ? sqlite3_open_v2(ImmutableUri(file_).c_str(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) return {Verdict::Unavailable, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return Check();
}

SqliteStore::Inspection SqliteStore::Check() {
  auto failure = [this](int code) {
    return Inspection{IsContentError(code) ? Verdict::Damaged : Verdict::Unavailable, sqlite3_errmsg(db_)};
  };
  std::string result;
  int rc;
  if ((rc = QueryText(db_, "PRAGMA quick_check", result)) != SQLITE_OK) return failure(rc);
  if (result != "ok") return {Verdict::Damaged, "integrity check: " + result};
  if ((rc = QueryText(db_, "PRAGMA application_id", result)) != SQLITE_OK) return failure(rc);
  if (result != std::to_string(kApplicationId)) return {Verdict::Damaged, "not a Nebula Flock settings file"};
  if ((rc = QueryText(db_, "PRAGMA user_version", result)) != SQLITE_OK) return failure(rc);
  if (result != std::to_string(kSchemaVersion))
    return {Verdict::Damaged, "unknown settings version " + result};
  return LoadValues();
}

SqliteStore::Inspection SqliteStore::CreateFresh() {
  // Built whole under another name, in WAL mode from its first page, then renamed into place:
  // a kill at any moment leaves no file (the next start builds it again) or a finished one.
  const fs::path building = WithSuffix(file_, ".new");
  std::error_code ec;
  for (std::string_view suffix : {"", "-wal", "-shm", "-journal"})
    fs::remove(WithSuffix(building, suffix), ec);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  const std::string schema =
      "PRAGMA journal_mode = WAL;"
      "BEGIN;"
      "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
      "PRAGMA application_id = " +
      std::to_string(kApplicationId) +
      ";"
      "PRAGMA user_version = " +
      std::to_string(kSchemaVersion) +
      ";"
      "COMMIT;";
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
  std::string problem = rc == SQLITE_OK ? "" : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Closing folds the journal into the file, which then holds everything on its own.
  if (sqlite3_close(db) != SQLITE_OK && problem.empty()) problem = "it could not be closed";
  if (problem.empty() && fs::exists(WithSuffix(building, "-wal"), ec)) problem = "its journal stayed behind";
  if (problem.empty() && !SyncPath(building, false)) problem = std::strerror(errno);
  if (problem.empty()) {
    fs::rename(building, file_, ec);
    if (ec) problem = ec.message();
  }
  if (!problem.empty()) {
    for (std::string_view suffix : {"", "-wal", "-shm"}) fs::remove(WithSuffix(building, suffix), ec);
    return {Verdict::Unavailable, problem};
  }
  SyncPath(file_.parent_path().empty() ? fs::path(".") : file_.parent_path(), true);
  Inspection opened = OpenExisting();
  // A file we have just built that fails its checks says something about the disk, not about
  // a save worth keeping.
  if (opened.verdict == Verdict::Damaged) opened.verdict = Verdict::Unavailable;
  return opened;
}

SqliteStore::Inspection SqliteStore::Prepare() {
  std::string mode;
  int rc = QueryText(db_, "PRAGMA journal_mode = WAL", mode);
  if (rc != SQLITE_OK)
    return {IsContentError(rc) ? Verdict::Damaged : Verdict::Unavailable, sqlite3_errmsg(db_)};
  if (mode != "wal") return {Verdict::Unavailable, "WAL journal not available (" + mode + ")"};
  if (sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return {Verdict::Unavailable, sqlite3_errmsg(db_)};
  sqlite3_wal_autocheckpoint(db_, 0);
  rc = sqlite3_prepare_v2(db_,
                          "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, &upsert_, nullptr);
  if (rc != SQLITE_OK)
    return {IsContentError(rc) ? Verdict::Damaged : Verdict::Unavailable, sqlite3_errmsg(db_)};
  return {};
}

SqliteStore::Inspection SqliteStore::LoadValues() {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &select, nullptr);
  if (rc != SQLITE_OK)
    return {IsContentError(rc) ? Verdict::Damaged : Verdict::Unavailable, sqlite3_errmsg(db_)};
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(select, 0);
    if (!key) continue;
    const std::string name = Printable(reinterpret_cast<const char*>(key));
    // SQLite keeps "NaN" as text and 3.7 as a real in an integer column; reading either as
    // an integer would quietly give 0 or 3.
    if (sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
      const unsigned char* text = sqlite3_column_text(select, 1);
      Log::Warning("Settings file " + Quote(file_) + ": key \"" + name + "\" holds '" +
                   Printable(text ? reinterpret_cast<const char*>(text) : "") +
                   "', not a whole number; it reads as absent");
      continue;
    }
    sqlite3_int64 value = sqlite3_column_int64(select, 1);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      Log::Warning("Settings file " + Quote(file_) + ": key \"" + name + "\" holds " + std::to_string(value) +
                   ", not a 32-bit integer; it reads as absent");
      continue;
    }
    values_.insert_or_assign(reinterpret_cast<const char*>(key), static_cast<int32_t>(value));
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE)
    return {IsContentError(rc) ? Verdict::Damaged : Verdict::Unavailable, sqlite3_errmsg(db_)};
  return {};
}

bool SqliteStore::SetAside(const std::string& reason) {
  std::string base = file_.string() + ".damaged-" + TimeStamp();
  fs::path aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(WithSuffix(aside, "-wal"), ec); ++n)
    aside = base + "-" + std::to_string(n);

  fs::rename(file_, aside, ec);
  // The journal files travel with the file: a stale -wal beside a fresh file would be
  // replayed into it.
  for (std::string_view suffix : {"-wal", "-shm"}) {
    fs::path from = WithSuffix(file_, suffix);
    std::error_code missing;
    if (!ec && fs::exists(from, missing)) fs::rename(from, WithSuffix(aside, suffix), ec);
  }
  if (ec) {
    Log::Error("Settings file " + Quote(file_) + " is damaged (" + reason +
               ") and could not be moved aside: " + ec.message());
    KeepInMemory(Quote(file_) + " is damaged and cannot be replaced");
    return false;
  }
  damagedCopy_ = aside;
  Log::Error("Settings file " + Quote(file_) + " is damaged (" + reason + "); kept it as " + Quote(aside) +
             " and started with fresh settings");
  return true;
}

void SqliteStore::KeepInMemory(const std::string& why) {
  Close();
  saveProblem_ = "Progress cannot be saved: " + why + ". Scores and settings last until the game is closed.";
  Log::Error(saveProblem_);
}

void SqliteStore::Close() {
  checkpointer_.reset();
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  if (!db_) return;
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, value);
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (rc != SQLITE_DONE) {
    KeepInMemory("writing " + Quote(file_) + " failed (" + sqlite3_errmsg(db_) + ")");
    return;
  }
  if (++writesSinceCheckpoint_ < kWritesPerCheckpoint) return;
  writesSinceCheckpoint_ = 0;
  if (!checkpointer_) checkpointer_ = std::make_unique<Checkpointer>(file_);
  checkpointer_->Request();
}

int SqliteStore::WaitForCheckpoints() { return checkpointer_ ? checkpointer_->WaitIdle() : 0; }

std::optional<int32_t> SqliteStore::Read(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace Engine
