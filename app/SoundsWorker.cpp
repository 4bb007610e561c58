// The page's sound worker (web/sounds-worker.js runs it): renders a recipe's samples away
// from the page's thread, keeping them in the browser's storage with the native sound cache's
// format and keys, so that a later visit reads them instead.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/ClipCache.h"
#include "platform/audio/Synth.h"

namespace {

// The folder the worker mounts over the browser's storage before it renders.
constexpr const char* kCacheDir = "/sounds";

}  // namespace

// The samples of `name`'s recipe text as a malloc'd block whose first int32 is their count
// (16-bit mono at the synth's rate), and whether the cache had them in the second.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t* nf_render(const char* name, const char* recipe) {
  const Engine::ClipCache cache(kCacheDir);
  bool kept = true;
  std::vector<int16_t> samples;
  if (auto found = cache.Read(name, recipe)) {
    samples = std::move(*found);
  } else {
    kept = false;
    Engine::SoundClip clip = Engine::Synth::RenderText(recipe, std::string("sounds/") + name + ".json");
    if (clip.error.empty()) cache.Write(name, recipe, clip.samples);
    samples = std::move(clip.samples);
  }
  auto* block = static_cast<int32_t*>(std::malloc(2 * sizeof(int32_t) + samples.size() * sizeof(int16_t)));
  if (!block) return nullptr;
  block[0] = static_cast<int32_t>(samples.size());
  block[1] = kept ? 1 : 0;
  std::memcpy(block + 2, samples.data(), samples.size() * sizeof(int16_t));
  return block;
}

int main() {
  // clang-format off
  EM_ASM({
    FS.mkdir(UTF8ToString($0));
    try {
      FS.mount(IDBFS, {}, UTF8ToString($0));
    } catch (e) {
      console.warn('sounds: no storage to keep them in: ' + e);
    }
    FS.syncfs(true, function(error) {
      if (error) console.warn('sounds: the kept ones cannot be read: ' + error);
      Module['nfReady']();
    });
  }, kCacheDir);
  // clang-format on
  return 0;
}
