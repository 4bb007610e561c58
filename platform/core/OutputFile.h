#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Files the program writes when asked (state dumps, recordings, screenshots). A full disk
// may show at any write or only at the close, so each of them is checked.
class OutputFile {
 public:
  // Writes `bytes` as the whole of `path`. Empty on success, else what failed ("No space left
  // on device"); a regular file left half-written is removed rather than passed off as whole.
  static std::string Write(const std::filesystem::path& path, std::string_view bytes);
};

}  // namespace Engine
