// Renders every sound recipe in a folder to WAV files, printing each clip's length and peak,
// so a recipe can be edited and listened to without starting the game.
//   render-sounds [recipe-folder] [output-folder]   (defaults: data/sounds /tmp/nf-sounds)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path recipes = argc > 1 ? argv[1] : "data/sounds";
  const fs::path output = argc > 2 ? argv[2] : "/tmp/nf-sounds";
  std::error_code error;
  fs::create_directories(output, error);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(recipes, error)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (error || files.empty()) {
    std::fprintf(stderr, "%s: no sound recipes found\n", recipes.c_str());
    return EXIT_FAILURE;
  }
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const fs::path& file : files) {
    const Engine::SoundClip clip = Engine::Synth::RenderFile(file.string());
    int peak = 0;
    for (int16_t sample : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    const double peakDb = peak > 0 ? 20.0 * std::log10(peak / 32767.0) : -INFINITY;
    const fs::path wav = output / (file.stem().string() + ".wav");
    ok = Engine::WriteWav(wav.string(), clip.samples, Engine::Synth::kSampleRate) && ok;
    ok = clip.error.empty() && ok;
    std::printf("%-20s %7.3f s  peak %6.2f dBFS%s\n", file.stem().c_str(), clip.seconds, peakDb,
                clip.loop ? "  loop" : "");
  }
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
