#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Engine {

namespace {

// Writes every byte and closes; the first error, or 0.
int WriteAndClose(int fd, std::string_view bytes) {
  int error = 0;
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
    else if (n == 0)
      error = EIO;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// A name beside `path` that no one else uses: made with O_EXCL, so a file or a link planted
// there is never opened.
int CreateAside(const std::filesystem::path& path, std::filesystem::path& aside) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%d-%u.part", static_cast<int>(::getpid()), counter++);
    aside = path;
    aside += suffix;
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string OutputFile::Write(const std::filesystem::path& path, std::string_view bytes) {
  // Followed to the end: /dev/stdout is a link to the stream, which must not be replaced.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    // Not blocking at the open: a pipe that no one reads is an error, not a wait for ever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO ? "no one reads the pipe" : std::strerror(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int error = WriteAndClose(fd, bytes);
    return error == 0 ? std::string() : std::strerror(error);
  }
  return Replace(path, bytes);
}

std::string OutputFile::Replace(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path aside;
  const int fd = CreateAside(path, aside);
  if (fd < 0) return std::strerror(errno);
  int error = WriteAndClose(fd, bytes);
  if (error == 0 && ::rename(aside.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return {};
  ::unlink(aside.c_str());
  return error == EISDIR ? "a folder is in its place" : std::strerror(error);
}

}  // namespace Engine
