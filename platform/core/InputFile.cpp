/*
 * Reads a whole regular file into memory, up to a size limit. Read opens the path first and then
 * examines the open descriptor, so the kind and size it checks belong to the very file it reads.
 * Failures come back as text in the result's error.
 */
#include "platform/core/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

std::string InputFile::KindRefusal(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::regular:
      return {};
    case file_type::directory:
      return "is a folder, not a file";
    case file_type::fifo:
      return "is a pipe, not a file";
    case file_type::socket:
      return "is a socket, not a file";
    default:
      return "is a device, not a file";
  }
}

InputFile::Result InputFile::Read(const std::filesystem::path& path, uintmax_t maxBytes) {
  // Not blocking: opening a pipe with no writer would otherwise wait for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, std::strerror(errno)};
  Result result;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = std::strerror(errno);
  } else if (result.size = static_cast<uintmax_t>(info.st_size); !S_ISREG(info.st_mode)) {
    using std::filesystem::file_type;
    // Whatever is not a folder, pipe or socket is passed as a character device, which lands in
    // KindRefusal's default case.
    result.error = KindRefusal(S_ISDIR(info.st_mode)    ? file_type::directory
                               : S_ISFIFO(info.st_mode) ? file_type::fifo
                               : S_ISSOCK(info.st_mode) ? file_type::socket
                                                        : file_type::character);
  } else if (result.size > maxBytes) {
    result.error = "is " + std::to_string(result.size) + " bytes, more than the " + std::to_string(maxBytes) +
                   " allowed";
    result.tooLarge = true;
  } else {
    // The size is only a hint: a file that grows while it is read is still cut past the limit.
    std::string bytes;
    // The check above keeps this reservation within maxBytes.
    bytes.reserve(static_cast<size_t>(result.size));
    char piece[65536];
    // Going past the limit ends the loop, by at most one piece: with maxBytes 100000, two full
    // reads give 131072 and it stops.
    while (result.error.empty() && bytes.size() <= maxBytes) {
      // Zero means the end of the file; a read interrupted by a signal (EINTR) sets no error and
      // is tried again.
      const ssize_t n = ::read(fd, piece, sizeof piece);
      if (n > 0)
        bytes.append(piece, static_cast<size_t>(n));
      else if (n == 0)
        break;
      else if (errno != EINTR)
        result.error = std::strerror(errno);
    }
    // From here the size is what was read, not what fstat reported.
    result.size = bytes.size();
    if (result.error.empty() && bytes.size() > maxBytes) {
      result.error = "is more than the " + std::to_string(maxBytes) + " bytes allowed";
      result.tooLarge = true;
    } else if (result.error.empty()) {
      // Set only after a complete read, so a caller never gets partial contents.
      result.bytes = std::move(bytes);
    }
  }
  ::close(fd);
  return result;
}

}  // namespace Engine
