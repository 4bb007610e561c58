#include "platform/web/WorkerClipRemote.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/Resources.h"

namespace Engine {
namespace {

// The page's program has one world, so one remote answers the page.
WorkerClipRemote* current = nullptr;

// clang-format off
EM_JS(int, nf_page_sound_post, (const char* name, const char* recipe, int hurry), {
  if (!Module['nfRenderSound']) return 0;
  Module['nfRenderSound'](UTF8ToString(name), UTF8ToString(recipe), hurry !== 0);
  return 1;
});
// clang-format on

}  // namespace

WorkerClipRemote::WorkerClipRemote() { current = this; }

WorkerClipRemote::~WorkerClipRemote() {
  if (current == this) current = nullptr;
}

void WorkerClipRemote::Post(const std::string& name, bool hurry) {
  Loaded<std::string> recipe = Resources::LoadText("sounds/" + name + ".json");
  // Unreadable, too large or no worker: the program renders it, and reports what is wrong.
  if (!recipe.value || recipe.value->size() > Synth::kMaxRecipeBytes ||
      !nf_page_sound_post(name.c_str(), recipe.value->c_str(), hurry ? 1 : 0))
    Arrive(name, std::nullopt);
}

std::optional<ClipRemote::Arrived> WorkerClipRemote::TakeOne() {
  if (arrived_.empty()) return std::nullopt;
  Arrived a = std::move(arrived_.front());
  arrived_.pop_front();
  return a;
}

void WorkerClipRemote::Arrive(std::string name, std::optional<AudioClip> clip) {
  arrived_.emplace_back(std::move(name), std::move(clip));
}

}  // namespace Engine

// The page hands the worker's samples over in two steps, so that a long music loop is copied
// once: nf_sound_buffer gives room for `count` 16-bit mono samples at the synth's rate, the page
// fills it, and nf_sound_arrived passes them on (with count 0, says the worker could not).
namespace {
std::vector<int16_t> incoming;
}

extern "C" EMSCRIPTEN_KEEPALIVE int16_t* nf_sound_buffer(int count) {
  incoming.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
  return incoming.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void nf_sound_arrived(const char* name, int count) {
  std::optional<Engine::AudioClip> clip;
  if (count > 0 && static_cast<size_t>(count) == incoming.size())
    clip = Engine::AudioClip::FromSamples(name, std::move(incoming), Engine::Synth::kSampleRate);
  incoming = {};
  if (Engine::current) Engine::current->Arrive(name, std::move(clip));
}
