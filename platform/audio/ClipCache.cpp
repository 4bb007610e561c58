#include "platform/audio/ClipCache.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/audio/Synth.h"
#include "platform/core/InputFile.h"
#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"

namespace Engine {
namespace {

// The magic, the sample count and a checksum of the samples, then the samples.
constexpr char kMagic[8] = {'N', 'F', 'P', 'C', 'M', '2', 0, 0};
constexpr size_t kHeader = sizeof(kMagic) + 2 * sizeof(uint64_t);
// Ten minutes of sound, far more than any clip: a larger file is not an entry.
constexpr uintmax_t kMaxEntryBytes = kHeader + 600ull * Synth::kSampleRate * sizeof(int16_t);

// FNV-1a over the recipe, the rate it is rendered at and the synthesiser's version: a changed
// recipe, or a synthesiser that renders it differently, is a new entry.
uint64_t Key(std::string_view recipe) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](std::string_view bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  };
  mix(recipe);
  // The bars keep the numbers apart: without them rate 441 with version 12 would hash like rate
  // 4411 with version 2.
  mix("|" + std::to_string(Synth::kSampleRate) + "|" + std::to_string(Synth::kRenderVersion));
  return h;
}

// FNV-1a a 64-bit word at a time: fast enough to check a minute of music in a few
// milliseconds, and any damaged sample changes it.
uint64_t Checksum(const char* bytes, size_t size) {
  uint64_t h = 14695981039346656037ull;
  size_t i = 0;
  for (uint64_t word = 0; i + sizeof word <= size; i += sizeof word) {
    std::memcpy(&word, bytes + i, sizeof word);
    h = (h ^ word) * 1099511628211ull;
  }
  for (; i < size; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return h;
}

}  // namespace

std::filesystem::path ClipCache::EntryPath(std::string_view name, std::string_view recipe) const {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Key(recipe)));
  return folder_ / (std::string(name) + "-" + hex + ".pcm");
}

std::optional<std::vector<int16_t>> ClipCache::Read(std::string_view name, std::string_view recipe) const {
  if (folder_.empty()) return std::nullopt;
  const InputFile::Result read = InputFile::Read(EntryPath(name, recipe), kMaxEntryBytes);
  if (!read || read.bytes->size() < kHeader || std::memcmp(read.bytes->data(), kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  const std::string& bytes = *read.bytes;
  uint64_t count = 0, checksum = 0;
  std::memcpy(&count, bytes.data() + sizeof kMagic, sizeof count);
  std::memcpy(&checksum, bytes.data() + sizeof kMagic + sizeof count, sizeof checksum);
  // Compared by division, which cannot overflow as a product of a count from the file can.
  const size_t payload = bytes.size() - kHeader;
  if (count == 0 || payload % sizeof(int16_t) != 0 || payload / sizeof(int16_t) != count ||
      Checksum(bytes.data() + kHeader, payload) != checksum)
    return std::nullopt;
  std::vector<int16_t> samples(count);
  std::memcpy(samples.data(), bytes.data() + kHeader, payload);
  return samples;
}

void ClipCache::Write(std::string_view name, std::string_view recipe,
                      const std::vector<int16_t>& samples) const {
  if (folder_.empty() || samples.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  const std::filesystem::path path = EntryPath(name, recipe);
  const std::string prefix = std::string(name) + "-";
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
       it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (it->path() != path && file.size() == prefix.size() + 20 && file.starts_with(prefix) &&
        file.ends_with(".pcm"))
      std::filesystem::remove(it->path(), error);
  }
  const char* data = reinterpret_cast<const char*>(samples.data());
  const size_t size = samples.size() * sizeof(int16_t);
  const uint64_t count = samples.size();
  const uint64_t checksum = Checksum(data, size);
  std::string bytes(kMagic, sizeof kMagic);
  bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
  bytes.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);
  bytes.append(data, size);
  // A folder in the entry's place, in the cache's own folder, would otherwise be rendered
  // around at every start.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
    std::filesystem::remove_all(path, error);
  const std::string problem = OutputFile::Replace(path, bytes);
  if (!problem.empty() && !warned_.exchange(true))
    Log::Warning("Sound cache: cannot keep " + path.string() + " (" + problem +
                 "); sounds are rendered at every start until it can");
}

}  // namespace Engine
