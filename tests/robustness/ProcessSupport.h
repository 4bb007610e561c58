#pragma once
// Child processes for the robustness tests: a forked body whose words come back through a
// pipe, run as an unprivileged user when the tests run as root (root ignores file modes).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Robustness {

namespace fs = std::filesystem;

inline constexpr uid_t kNobody = 65534;

// A fresh folder under the temporary folder, open to every user so that an unprivileged
// child can reach what the test puts in it.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) {
    path_ = fs::temp_directory_path() / ("nf-robust-" + std::to_string(getpid()) + "-" + tag);
    Remove();
    fs::create_directories(path_);
    fs::permissions(path_, fs::perms::all);
  }
  ~TempFolder() { Remove(); }
  const fs::path& Path() const { return path_; }

 private:
  void Remove() {
    std::error_code ec;
    if (fs::exists(path_, ec))
      for (const auto& entry : fs::recursive_directory_iterator(path_, ec))
        if (entry.is_directory(ec))
          fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  fs::path path_;
};

// Gives up root for good, as `setpriv --reuid=65534 --regid=65534 --clear-groups` does.
// False when the process may not change its user.
inline bool DropToNobody() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0;
}

// Whether file modes bind the user the children run as (they do not bind root).
inline bool ModesBindChildren() {
  if (geteuid() != 0) return true;
  pid_t pid = fork();
  if (pid < 0) return false;  // no children here (the web build's tests)
  if (pid == 0) _exit(DropToNobody() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(120);
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

inline std::string ReadToEnd(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return out;
    out.append(buffer, static_cast<size_t>(n));
  }
}

struct ChildResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string output;
};

// Runs `body` in a forked child (as nobody when asked and running as root) and returns what
// it returned, through a pipe. The child never returns into the test framework.
inline ChildResult RunChild(const std::function<std::string()>& body, bool asNobody = false) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (asNobody && !DropToNobody()) _exit(121);
    std::string words = body();
    WriteAll(fds[1], words.data(), words.size());
    _exit(0);
  }
  close(fds[1]);
  ChildResult result;
  result.output = ReadToEnd(fds[0]);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs a program with its stderr caught, as nobody when asked.
inline ChildResult RunProgram(const std::vector<std::string>& args, bool asNobody = false) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (asNobody && !DropToNobody()) _exit(121);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  ChildResult result;
  result.output = ReadToEnd(fds[0]);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// SQLite's own full check of a database file: "ok" when it is sound.
inline std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
      result.clear();
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (!result.empty()) result += "; ";
        result += text ? reinterpret_cast<const char*>(text) : "";
      }
      sqlite3_finalize(stmt);
    } else {
      result = sqlite3_errmsg(db);
    }
  }
  sqlite3_close_v2(db);
  return result;
}

// The game program of this build: the test programs live in <build>/tests, the game in
// <build>/app. Empty when it is not built.
inline fs::path GameProgram() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path game = self.parent_path().parent_path() / "app" / "nebula-flock";
  return fs::exists(game, ec) ? game : fs::path{};
}

}  // namespace Robustness
