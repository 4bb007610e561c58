/*
 * Sums the voices into a float buffer, applies the bus gain and then limits the peaks. Start
 * either joins a voice begun since the last Render or fills a free slot. The setters change only
 * an owner's record, which MixVoice reads once per Render and ramps towards. Stop removes an
 * owner, and the voice fades once none is left; End frees the slot after the fade, or when a
 * one-shot runs out. Slots are never erased, so voices_ grows to the largest number mixed at once.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// A volume change (the music muted, a source turned down) ramps over this long.
constexpr float kRamp = static_cast<float>(1.0 / (Mixer::kFadeSeconds * Mixer::kSampleRate));
constexpr double kReleaseSeconds = 0.08;
constexpr size_t kVoiceRoom = 64;
constexpr size_t kOwnerRoom = 32;
}  // namespace

// Decibels become linear factors: the default 11.3 dB gives a gain of about 3.67, and the
// limiter's target of -1.3 dB is about 0.861.
Mixer::Mixer(float busGainDb)
    : busGain_(std::pow(10.0f, busGainDb / 20.0f)),
      limiter_(std::pow(10.0f, (kCeilingDbtp - kCeilingMarginDb) / 20.0f), kReleaseSeconds, kSampleRate) {
  voices_.reserve(kVoiceRoom);
}

// Searches owners, not voices, since one voice may answer to several ids. A fading voice has no
// owners left, so its old ids find nothing.
Mixer::Voice* Mixer::Find(VoiceId id, size_t* owner) {
  if (id == kNoVoice) return nullptr;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    for (size_t i = 0; i < v.owners.size(); ++i)
      if (v.owners[i].id == id) {
        if (owner) *owner = i;
        return &v;
      }
  }
  return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

// Two owners at 0.5 give the square root of 0.5, about 0.71, and four at 1.0 give 2.0, so the
// result can exceed 1.
float Mixer::OwnersGain(const Voice& voice) {
  float power = 0.0f;
  for (const Owner& o : voice.owners)
    if (!o.muted) power += o.volume * o.volume;
  return std::sqrt(power);
}

void Mixer::Start(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  if (!clip || !clip->HasSamples() || id == kNoVoice) return;
  // Clip frames to move per output sample: a 22050 Hz clip at pitch 1 advances by 0.5. The floor
  // on pitch keeps a zero or negative one from stalling the voice or running it backwards.
  const double step = static_cast<double>(std::max(params.pitch, 0.01f)) * clip->sampleRate / kSampleRate;
  const Owner owner{id, std::max(params.volume, 0.0f), params.muted};
  // Joining needs the same clip, step and loop flag, because the owners share one position. A
  // voice already fading is passed over, or the new start would fade out with it.
  for (Voice& v : voices_)
    if (v.active && v.fresh && v.fadeStep == 0.0f && v.clip == clip && v.step == step &&
        v.loop == params.loop) {
      v.owners.push_back(owner);
      v.gain = OwnersGain(v);
      return;
    }
  auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.active; });
  if (slot == voices_.end()) {
    slot = voices_.insert(voices_.end(), Voice{});
    slot->owners.reserve(kOwnerRoom);  // kept when the slot is reused, so a burst allocates nothing
  }
  Voice& v = *slot;
  v.clip = std::move(clip);
  v.owners.clear();
  v.owners.push_back(owner);
  v.position = 0.0;
  v.step = step;
  v.loop = params.loop;
  v.fade = 1.0f;
  v.fadeStep = 0.0f;
  v.last = 0.0f;
  v.fresh = true;
  v.active = true;
  // An effect starts as written (its attack is in the clip); a loop may start mid-note.
  v.gain = v.loop ? 0.0f : OwnersGain(v);
}

// Does nothing while another owner remains, or when a fade is already running. A one-shot falls by
// 1/220.5 a sample and so ends on the 221st; a loop takes about 8820.
void Mixer::Release(Voice& v) {
  if (!v.owners.empty() || v.fadeStep > 0.0f) return;
  const double seconds = v.loop ? kLoopFadeSeconds : kFadeSeconds;
  v.fadeStep = static_cast<float>(1.0 / (seconds * kSampleRate));
}

void Mixer::Stop(VoiceId id) {
  size_t owner = 0;
  Voice* v = Find(id, &owner);
  if (!v) return;
  v->owners.erase(v->owners.begin() + static_cast<std::ptrdiff_t>(owner));
  Release(*v);
}

void Mixer::SetVolume(VoiceId id, float volume) {
  size_t owner = 0;
  if (Voice* v = Find(id, &owner)) v->owners[owner].volume = std::max(volume, 0.0f);
}

void Mixer::SetMuted(VoiceId id, bool muted) {
  size_t owner = 0;
  if (Voice* v = Find(id, &owner)) v->owners[owner].muted = muted;
}

bool Mixer::IsPlaying(VoiceId id) const { return Find(id) != nullptr; }

size_t Mixer::ActiveVoices() const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::End(Voice& v) {
  // Measured with the bus gain but before the limiter. The threshold of -40 dB is 0.01 linear, so
  // a voice whose last value was 0.005 counts as above it at the default gain (about 0.018).
  const float step = std::abs(v.last) * busGain_;
  ++ends_.count;
  static const float kClick = std::pow(10.0f, kClickDbfs / 20.0f);
  if (step > kClick) ++ends_.above;
  ends_.loudest = std::max(ends_.loudest, step);
  v.active = false;
  v.owners.clear();
  v.clip.reset();
}

void Mixer::MixVoice(Voice& v, float* out, size_t count) {
  const std::vector<int16_t>& samples = *v.clip->samples;
  const size_t channels = v.clip->channels == 2 ? 2 : 1;
  const size_t frames = samples.size() / channels;
  auto at = [&](size_t frame) {
    if (channels == 1) return static_cast<float>(samples[frame]);
    return 0.5f * (static_cast<float>(samples[2 * frame]) + static_cast<float>(samples[2 * frame + 1]));
  };
  const float target = OwnersGain(v);
  constexpr float kScale = 1.0f / 32768.0f;
  for (size_t i = 0; i < count; ++i) {
    // Subtracting the length instead of resetting to zero keeps the fraction: in a loop of 100
    // frames with a step of 1.5, position 100.5 becomes 0.5 and the pitch stays even across the
    // seam.
    if (v.position >= static_cast<double>(frames)) {
      if (!v.loop) return End(v);
      v.position -= static_cast<double>(frames);
    }
    const size_t index = static_cast<size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(index));
    // The last frame of a loop blends into its first; a one-shot has nothing after its last frame
    // and holds it.
    const size_t next = index + 1 < frames ? index + 1 : (v.loop ? 0 : index);
    const float a = at(index);
    const float sample = frac == 0.0f ? a : a + (at(next) - a) * frac;
    // Moves by at most 1/220.5 a sample, so a change from 0 to 1 takes about 5 ms, even across
    // several Render calls.
    v.gain += std::clamp(target - v.gain, -kRamp, kRamp);
    if (v.fadeStep > 0.0f) {
      v.fade -= v.fadeStep;
      // Ends before this sample is written, so that last still holds the value the bus really
      // received. The rest of the buffer simply gets nothing from this voice.
      if (v.fade <= 0.0f) return End(v);
    }
    v.last = sample * kScale * v.gain * v.fade;
    out[i] += v.last;
    v.position += v.step;
  }
}

void Mixer::Render(float* out, size_t count) {
  std::fill(out, out + count, 0.0f);
  for (Voice& v : voices_) {
    // Cleared before mixing: once a voice has moved on, a later start of its clip needs a voice of
    // its own.
    v.fresh = false;
    if (v.active) MixVoice(v, out, count);
  }
  if (busGain_ != 1.0f)
    for (size_t i = 0; i < count; ++i) out[i] *= busGain_;
  limiter_.Process(out, count);
}

}  // namespace Engine
