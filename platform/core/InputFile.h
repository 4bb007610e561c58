#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// Files the program reads whole (data, art, recipes, the sound cache, recordings). A folder, a
// pipe or a device in a file's place is refused at once rather than read or waited on, and a
// file larger than the reader allows is refused before a byte of it is read.
class InputFile {
 public:
  struct Result {
    std::optional<std::string> bytes;
    std::string error;      // empty on success: "is a folder, not a file", "is 5000000 bytes, ..."
    bool tooLarge = false;  // the error is the size, which a reader may word its own way
    uintmax_t size = 0;     // as the file said when opened

    explicit operator bool() const { return bytes.has_value(); }
  };

  static Result Read(const std::filesystem::path& path, uintmax_t maxBytes);
  // "is a folder, not a file" and the like, empty for a regular file.
  static std::string KindRefusal(std::filesystem::file_type type);
};

}  // namespace Engine
