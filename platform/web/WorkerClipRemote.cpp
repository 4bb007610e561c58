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

// The page: the worker's samples for `name` (`count` 16-bit mono samples at the synth's rate,
// in memory the page owns), or none (count 0) when it could not make them.
extern "C" EMSCRIPTEN_KEEPALIVE void nf_sound_arrived(const char* name, const int16_t* samples, int count) {
  if (!Engine::current) return;
  std::optional<Engine::AudioClip> clip;
  if (samples && count > 0)
    clip = Engine::AudioClip::FromSamples(name, std::vector<int16_t>(samples, samples + count),
                                          Engine::Synth::kSampleRate);
  Engine::current->Arrive(name, std::move(clip));
}
