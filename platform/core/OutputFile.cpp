/*
 * Writes a whole buffer to a path through POSIX calls and returns the first error as text.
 */
#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

std::string OutputFile::Write(const std::filesystem::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  int error = 0;
  // write may take only part of the bytes, so done advances by what it took. EINTR leaves error at
  // 0, and the same range is tried again.
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
    else if (n == 0)
      error = EIO;
  }
  // Asked while fd is still open, so that a device or pipe is never unlinked below.
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return {};
  if (regular) ::unlink(path.c_str());
  return std::strerror(error);
}

}  // namespace Engine
