#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// A mono 16-bit PCM WAV file (RIFF, 44-byte header), e.g. for SDL_mixer to load from memory.
std::vector<uint8_t> WavBytes(std::span<const int16_t> samples, int sampleRate);
// Writes the same bytes to path; false (and a logged error) if the file cannot be written.
bool WriteWav(const std::string& path, std::span<const int16_t> samples, int sampleRate);

}  // namespace Engine
