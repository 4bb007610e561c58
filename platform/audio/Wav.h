#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A mono 16-bit PCM WAV file (RIFF, 44-byte header), as render-sounds writes them.
std::vector<uint8_t> WavBytes(std::span<const int16_t> samples, int sampleRate);
// Writes the same bytes to path; false (and a logged error) if the file cannot be written.
bool WriteWav(const std::string& path, std::span<const int16_t> samples, int sampleRate);
// A mono 32-bit float WAV file (IEEE float, with the fact chunk such files carry): the mix as
// the bus made it, values over full scale kept. `notes` goes in a chunk of its own ("nfmx",
// which other readers skip) when not empty.
std::vector<uint8_t> FloatWavBytes(std::span<const float> samples, int sampleRate,
                                   std::string_view notes = {});

}  // namespace Engine
