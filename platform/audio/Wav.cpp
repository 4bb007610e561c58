/*
 * Builds mono WAV files in memory, as 16-bit PCM or 32-bit float, and writes the PCM kind to disk.
 * Both builders work out their chunk sizes first, then append header and samples to one vector
 * from front to back. No size is patched in afterwards, so a chunk added to a builder must also be
 * counted in its RIFF size.
 */
#include "platform/audio/Wav.h"

#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"

namespace Engine {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> FloatWavBytes(std::span<const float> samples, int sampleRate, std::string_view notes) {
  constexpr uint16_t kBits = 32;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(float));
  // Rounds up to even: 5 bytes of notes take 6, while 4 stay 4.
  const uint32_t notesBytes = static_cast<uint32_t>((notes.size() + 1) / 2 * 2);  // chunks are padded to even
  std::vector<uint8_t> out;
  out.reserve(58 + dataBytes + 8 + notesBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 26 for fmt, 12 for fact and 8 for
  // the data header make 50.
  PutU32(out, 50 + dataBytes + (notes.empty() ? 0 : 8 + notesBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 18);
  PutU16(out, 3);  // IEEE float
  PutU16(out, 1);
  PutU32(out, static_cast<uint32_t>(sampleRate));
  PutU32(out, static_cast<uint32_t>(sampleRate) * kBits / 8);
  PutU16(out, kBits / 8);
  PutU16(out, kBits);
  PutU16(out, 0);  // no extension
  PutTag(out, "fact");
  PutU32(out, 4);
  PutU32(out, static_cast<uint32_t>(samples.size()));
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float sample : samples) {
    uint32_t bits = 0;
    // Copies the bit pattern unconverted, so nothing is clamped or rounded.
    std::memcpy(&bits, &sample, sizeof bits);
    PutU32(out, bits);
  }
  if (!notes.empty()) {
    PutTag(out, "nfmx");
    // The chunk states the unpadded length, though the RIFF size counts the pad byte: 5 bytes of
    // notes state 5 and occupy 6.
    PutU32(out, static_cast<uint32_t>(notes.size()));
    out.insert(out.end(), notes.begin(), notes.end());
    if (notes.size() % 2 == 1) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> WavBytes(std::span<const int16_t> samples, int sampleRate) {
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kBits = 16;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // 4 for WAVE, 24 for fmt and 8 for the data header make 36.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, kChannels);
  PutU32(out, static_cast<uint32_t>(sampleRate));
  PutU32(out, static_cast<uint32_t>(sampleRate) * kChannels * kBits / 8);
  PutU16(out, kChannels * kBits / 8);
  PutU16(out, kBits);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  // Little-endian samples, written byte by byte so the file is the same on any host.
  for (int16_t sample : samples) PutU16(out, static_cast<uint16_t>(sample));
  return out;
}

bool WriteWav(const std::string& path, std::span<const int16_t> samples, int sampleRate) {
  const std::vector<uint8_t> bytes = WavBytes(samples, sampleRate);
  // An empty string means success. The view carries its length, so zero bytes in the samples do
  // not cut it short.
  const std::string problem =
      OutputFile::Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!problem.empty()) {
    Log::Error(path + ": cannot write the WAV file (" + problem + ")");
    return false;
  }
  return true;
}

}  // namespace Engine
