/*
 * Keeps rendered samples in one file per sound name and recipe, and hands them back only when the
 * file is whole. Read and Write both take the path from EntryPath, so a change of recipe text,
 * sample rate or render version leads to a file that is not there yet. Neither reports a failure:
 * Read returns nothing, Write gives up quietly, and an empty folder path turns both off.
 */
#include "platform/audio/ClipCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/audio/Synth.h"
#include "platform/core/OutputFile.h"

namespace Engine {
namespace {

constexpr char kMagic[8] = {'N', 'F', 'P', 'C', 'M', '1', 0, 0};
constexpr size_t kHeader = sizeof(kMagic) + sizeof(uint64_t);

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

}  // namespace

std::filesystem::path ClipCache::EntryPath(std::string_view name, std::string_view recipe) const {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Key(recipe)));
  return folder_ / (std::string(name) + "-" + hex + ".pcm");
}

std::optional<std::vector<int16_t>> ClipCache::Read(std::string_view name, std::string_view recipe) const {
  if (folder_.empty()) return std::nullopt;
  const std::filesystem::path path = EntryPath(name, recipe);
  std::ifstream in(path, std::ios::binary);
  char header[kHeader];
  if (!in.read(header, kHeader) || std::memcmp(header, kMagic, sizeof kMagic) != 0) return std::nullopt;
  uint64_t count = 0;
  std::memcpy(&count, header + sizeof kMagic, sizeof count);
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  // An entry of 1000 samples must be 16 + 2000 = 2016 bytes long; a shorter or longer file counts
  // as missing.
  if (error || count == 0 || size != kHeader + count * sizeof(int16_t)) return std::nullopt;
  std::vector<int16_t> samples(count);
  if (!in.read(reinterpret_cast<char*>(samples.data()),
               static_cast<std::streamsize>(count * sizeof(int16_t))))
    return std::nullopt;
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
    // The 20 characters are the 16 hex digits and ".pcm". The length test spares longer names: for
    // "hit", an entry of "hit-hard" has the same prefix but is five characters too long.
    if (it->path() != path && file.size() == prefix.size() + 20 && file.starts_with(prefix) &&
        file.ends_with(".pcm"))
      std::filesystem::remove(it->path(), error);
  }
  std::string bytes(kMagic, sizeof kMagic);
  // Count and samples go out in the machine's own byte order, and Read copies them back the same
  // way.
  const uint64_t count = samples.size();
  bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
  bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(int16_t));
  // Written aside and renamed, so that another run never reads half an entry.
  std::filesystem::path aside = path;
  aside += ".part";
  if (OutputFile::Write(aside, bytes).empty()) std::filesystem::rename(aside, path, error);
}

}  // namespace Engine
