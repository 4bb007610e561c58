#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Files the program writes whole. Each is written to a fresh file of its own beside the
// target and renamed over it when whole, so that no link in the target's place is followed,
// no reader ever sees half a file, and a failed write leaves what was there. A full disk may
// show at any write or only at the close, so each of them is checked.
class OutputFile {
 public:
  // Files written when asked (state dumps, recordings, screenshots). A pipe or a device named
  // as the target, or a link to one (/dev/stdout, /dev/full), is written as the stream it is.
  // Empty on success, else what failed ("No space left on device").
  static std::string Write(const std::filesystem::path& path, std::string_view bytes);
  // Files in the game's own folders (the sound cache): whatever is in the target's place that
  // is not a folder is replaced by a regular file.
  static std::string Replace(const std::filesystem::path& path, std::string_view bytes);
};

}  // namespace Engine
