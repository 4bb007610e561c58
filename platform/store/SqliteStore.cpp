#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/core/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Our marker in the file header: a database without it was not written by us.
constexpr int kApplicationId = 0x4E464C4B;  // "NFLK"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

// A busy, full or read-only database says nothing about the file's health: those keep the
// file where it is and only stop saving. Everything else means the file cannot be used.
bool IsEnvironmentError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

std::string Quote(const fs::path& path) { return "\"" + path.string() + "\""; }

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

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(file));
  store->Start();
  return store;
}

SqliteStore::~SqliteStore() {
  Close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SqliteStore::TakeLock() {
  const fs::path lockFile = WithSuffix(file_, ".lock");
  lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // In a read-only folder an existing lock file still locks; without one there is nothing
  // a second copy could write either.
  if (lockFd_ < 0) lockFd_ = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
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
    if (existed && OpenExisting(true).verdict != Verdict::Good) values_.clear();
    KeepInMemory("another copy of the game is running");
    return;
  }
  if (std::string problem = WriteProblem(dir); !problem.empty()) {
    if (existed && OpenExisting(true).verdict != Verdict::Good) values_.clear();
    Close();
    KeepInMemory("the folder " + Quote(dir) + " is not writable (" + problem + ")");
    return;
  }
  if (existed) {
    Inspection found = OpenExisting(false);
    if (found.verdict == Verdict::Good) return;
    Close();
    // Its values were read whole; only saving is impossible.
    if (found.verdict == Verdict::ReadOnly) {
      KeepInMemory(Quote(file_) + " cannot be written (" + found.reason + ")");
      return;
    }
    values_.clear();
    if (found.verdict == Verdict::Unwritable) {
      KeepInMemory(Quote(file_) + " cannot be used (" + found.reason + ")");
      return;
    }
    if (!SetAside(found.reason)) return;
  }
  Inspection fresh = CreateFresh();
  if (fresh.verdict != Verdict::Good) {
    Close();
    KeepInMemory(Quote(file_) + " cannot be created (" + fresh.reason + ")");
  }
}

SqliteStore::Inspection SqliteStore::OpenExisting(bool readOnly) {
  std::error_code ec;
  if (fs::is_regular_file(file_, ec) && fs::file_size(file_, ec) == 0 &&
      !fs::exists(WithSuffix(file_, "-wal"), ec))
    return {Verdict::Damaged, "the file is empty"};
  Inspection found = Inspect(false);
  // In a read-only folder SQLite cannot make the -shm a WAL reader needs; an immutable
  // connection still reads what was last checkpointed.
  if (readOnly && found.verdict != Verdict::Good) {
    Close();
    values_.clear();
    found = Inspect(true);
  }
  if (found.verdict != Verdict::Good || readOnly) return found;
  Close();
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) return {Verdict::Unwritable, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // SQLite opens a write-protected file for reading without a word; the first write would
  // fail mid-game instead of now.
  if (sqlite3_db_readonly(db_, "main") == 1) return {Verdict::ReadOnly, "the file is write-protected"};
  return Prepare();
}

SqliteStore::Inspection SqliteStore::Inspect(bool immutable) {
  // The checks run on a read-only connection: closing the last writer deletes the -wal,
  // which belongs with a damaged file when it is kept aside.
  int rc = immutable ? sqlite3_open_v2(ImmutableUri(file_).c_str(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) return {Verdict::Damaged, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  auto failure = [this](int code) {
    return Inspection{IsEnvironmentError(code) ? Verdict::Unwritable : Verdict::Damaged, sqlite3_errmsg(db_)};
  };

  std::string result;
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
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return {Verdict::Unwritable, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // The marker is written in the same transaction as the table, so a file without it was
  // never finished by us.
  const std::string schema =
      "BEGIN;"
      "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
      "PRAGMA application_id = " +
      std::to_string(kApplicationId) +
      ";"
      "PRAGMA user_version = " +
      std::to_string(kSchemaVersion) +
      ";"
      "COMMIT;";
  if (sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return {Verdict::Unwritable, sqlite3_errmsg(db_)};
  return Prepare();
}

SqliteStore::Inspection SqliteStore::Prepare() {
  std::string mode;
  int rc = QueryText(db_, "PRAGMA journal_mode = WAL", mode);
  if (rc != SQLITE_OK)
    return {IsEnvironmentError(rc) ? Verdict::Unwritable : Verdict::Damaged, sqlite3_errmsg(db_)};
  if (mode != "wal") return {Verdict::Unwritable, "WAL journal not available (" + mode + ")"};
  if (sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return {Verdict::Unwritable, sqlite3_errmsg(db_)};
  rc = sqlite3_prepare_v2(db_,
                          "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, &upsert_, nullptr);
  if (rc != SQLITE_OK)
    return {IsEnvironmentError(rc) ? Verdict::Unwritable : Verdict::Damaged, sqlite3_errmsg(db_)};
  return {};
}

SqliteStore::Inspection SqliteStore::LoadValues() {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &select, nullptr);
  if (rc != SQLITE_OK)
    return {IsEnvironmentError(rc) ? Verdict::Unwritable : Verdict::Damaged, sqlite3_errmsg(db_)};
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(select, 0);
    sqlite3_int64 value = sqlite3_column_int64(select, 1);
    if (!key || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      Log::Warning("Settings file " + Quote(file_) + ": skipped a value that is not a 32-bit integer");
      continue;
    }
    values_.insert_or_assign(reinterpret_cast<const char*>(key), static_cast<int32_t>(value));
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE)
    return {IsEnvironmentError(rc) ? Verdict::Unwritable : Verdict::Damaged, sqlite3_errmsg(db_)};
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
  if (rc != SQLITE_DONE) KeepInMemory("writing " + Quote(file_) + " failed (" + sqlite3_errmsg(db_) + ")");
}

std::optional<int32_t> SqliteStore::Read(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace Engine
