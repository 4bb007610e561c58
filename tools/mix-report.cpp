// Measures sound the way the field does, with libebur128 (EBU R128 / ITU BS.1770): integrated
// and momentary-max loudness, true peak; beside them the samples over full scale, the DC and the
// loudest step where a voice stopped.
//   mix-report FILE.wav...        a mix written by --audio-out (or any mono 16-bit or float WAV);
//                                 its end step is the loudest voice end the mixer counted
//   mix-report --clips [FOLDER]   every sound recipe of FOLDER (default data/sounds), rendered
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

namespace {

struct Sound {
  std::vector<float> samples;
  int rate = 44100;
  bool isFloat = false;
  bool loop = false;
  std::string notes;  // the mixer's own account of its voice ends (--audio-out files)
};

uint32_t U32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

std::optional<Sound> ReadWav(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    error = "not a WAV file";
    return std::nullopt;
  }
  Sound sound;
  int format = 0, channels = 0, bits = 0;
  bool data = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string tag = bytes.substr(at, 4);
    const size_t size = U32(&bytes[at + 4]);
    const size_t body = at + 8;
    if (body + size > bytes.size()) break;
    if (tag == "fmt " && size >= 16) {
      format = bytes[body] | bytes[body + 1] << 8;
      channels = bytes[body + 2] | bytes[body + 3] << 8;
      sound.rate = static_cast<int>(U32(&bytes[body + 4]));
      bits = bytes[body + 14] | bytes[body + 15] << 8;
    } else if (tag == "nfmx") {
      sound.notes = bytes.substr(body, size);
    } else if (tag == "data") {
      if (channels != 1 || !((format == 1 && bits == 16) || (format == 3 && bits == 32))) {
        error = "only mono 16-bit or 32-bit float WAV files are measured";
        return std::nullopt;
      }
      sound.isFloat = format == 3;
      const size_t count = size / (bits / 8);
      sound.samples.resize(count);
      for (size_t i = 0; i < count; ++i) {
        if (sound.isFloat) {
          const uint32_t raw = U32(&bytes[body + 4 * i]);
          std::memcpy(&sound.samples[i], &raw, sizeof raw);
        } else {
          const auto raw = static_cast<int16_t>(static_cast<unsigned char>(bytes[body + 2 * i]) |
                                                static_cast<unsigned char>(bytes[body + 2 * i + 1]) << 8);
          sound.samples[i] = static_cast<float>(raw) / 32768.0f;
        }
      }
      data = true;
    }
    at = body + size + (size % 2);
  }
  if (!data) {
    error = "no samples";
    return std::nullopt;
  }
  return sound;
}

double Db(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -INFINITY; }

struct Figures {
  double integrated = -INFINITY;
  double momentaryMax = -INFINITY;
  double truePeak = -INFINITY;
  size_t overs = 0;
  double dc = -INFINITY;
  double endStep = -INFINITY;
};

Figures Measure(const Sound& sound) {
  Figures f;
  ebur128_state* meter = ebur128_init(1, static_cast<unsigned long>(sound.rate),
                                      EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK);
  // A short effect is measured with silence after it, so that its 400 ms window is whole.
  std::vector<float> samples = sound.samples;
  if (!sound.loop) samples.resize(samples.size() + static_cast<size_t>(sound.rate) * 4 / 10, 0.0f);
  const size_t block = static_cast<size_t>(sound.rate) / 10;
  for (size_t at = 0; at < samples.size(); at += block) {
    const size_t n = std::min(block, samples.size() - at);
    ebur128_add_frames_float(meter, samples.data() + at, n);
    double momentary = -INFINITY;
    if (ebur128_loudness_momentary(meter, &momentary) == EBUR128_SUCCESS)
      f.momentaryMax = std::max(f.momentaryMax, momentary);
  }
  ebur128_loudness_global(meter, &f.integrated);
  double peak = 0.0;
  ebur128_true_peak(meter, 0, &peak);
  f.truePeak = Db(peak);
  ebur128_destroy(&meter);
  double sum = 0.0;
  // A 16-bit file cannot hold a value over full scale: one at full scale is counted.
  const float full = sound.isFloat ? 1.0f : 32767.0f / 32768.0f;
  for (float s : sound.samples) {
    sum += s;
    if (std::abs(s) > full || (!sound.isFloat && std::abs(s) >= full)) ++f.overs;
  }
  if (!sound.samples.empty()) {
    f.dc = Db(std::abs(sum / static_cast<double>(sound.samples.size())));
    // A clip ends where it stops: its last sample is the step to silence, or for a loop the step
    // from its end back to its start.
    const float last = sound.samples.back();
    f.endStep = Db(std::abs(sound.loop ? last - sound.samples.front() : last));
  }
  return f;
}

void PrintHead() {
  std::printf(
      "| sound | integrated LUFS | momentary max LUFS | true peak dBTP | samples over full scale | DC dBFS | "
      "end step dBFS |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
}

void PrintRow(const std::string& name, const Figures& f) {
  std::printf("| %s | %.1f | %.1f | %.2f | %zu | %.1f | %.1f |\n", name.c_str(), f.integrated, f.momentaryMax,
              f.truePeak, f.overs, f.dc, f.endStep);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help") {
    std::fputs("usage: mix-report FILE.wav...\n       mix-report --clips [RECIPE-FOLDER]\n",
               args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  bool ok = true;
  PrintHead();
  if (args[0] == "--clips") {
    const fs::path folder = args.size() > 1 ? args[1] : "data/sounds";
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      std::fprintf(stderr, "%s: no sound recipes found\n", folder.c_str());
      return EXIT_FAILURE;
    }
    for (const fs::path& file : files) {
      const Engine::SoundClip clip = Engine::Synth::RenderFile(file.string());
      Sound sound;
      sound.rate = Engine::Synth::kSampleRate;
      sound.loop = clip.loop;
      for (int16_t s : clip.samples) sound.samples.push_back(static_cast<float>(s) / 32768.0f);
      PrintRow(file.stem().string() + (clip.loop ? " (loop)" : ""), Measure(sound));
      ok = clip.error.empty() && ok;
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  std::vector<std::string> notes;
  for (const std::string& path : args) {
    std::string error;
    std::optional<Sound> sound = ReadWav(path, error);
    if (!sound) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      ok = false;
      continue;
    }
    sound->loop = true;  // a mix is measured as it stands, with no silence added
    Figures figures = Measure(*sound);
    // A mix's end step is the loudest of its voices' ends, as the mixer counted them.
    unsigned long ends = 0, above = 0;
    double loudest = 0.0;
    if (std::sscanf(sound->notes.c_str(), "voice-ends %lu above-40dBFS %lu loudest %lf", &ends, &above,
                    &loudest) == 3) {
      figures.endStep = Db(loudest);
      notes.push_back(path + ": " + std::to_string(ends) + " voices ended, " + std::to_string(above) +
                      " with a step above -40 dBFS\n");
    } else {
      figures.endStep = NAN;  // not a mix the game wrote: where its voices ended is not known
    }
    PrintRow(path, figures);
  }
  for (const std::string& line : notes) std::printf("%s", line.c_str());
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
