/*
 * Imitates a sound device with nothing but a clock: StartVoice takes the first free channel, and
 * Advance adds real time until the clip's length has passed. A stopped or ended voice keeps its
 * data until its channel is used again; from then on its id no longer matches and calls with it do
 * nothing.
 */
#include "platform/audio/HeadlessAudioBackend.h"

namespace Engine {

namespace {
// Voice ids carry their channel in the low bits, so lookups need no search.
constexpr int kChannelBits = 20;
constexpr VoiceId kChannelMask = (VoiceId{1} << kChannelBits) - 1;
// Frame times are sums of floats; a clip ending within this of a frame boundary ends on it.
constexpr double kEndTolerance = 1e-5;
}  // namespace

// At least one channel is needed, since StartVoice grows the list by doubling it and zero would
// stay zero.
HeadlessAudioBackend::HeadlessAudioBackend(int channels)
    : channels_(static_cast<size_t>(channels > 0 ? channels : 1)) {}

VoiceId HeadlessAudioBackend::StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  if (!clip) return kNoVoice;
  size_t channel = 0;
  while (channel < channels_.size() && channels_[channel].playing) ++channel;
  if (channel == channels_.size()) channels_.resize(channels_.size() * 2);
  Voice& v = channels_[channel];
  // Serial 3 on channel 5 gives 3 * 1048576 + 5 = 3145733.
  v.id = (nextSerial_++ << kChannelBits) | channel;
  v.clip = std::move(clip);
  v.params = params;
  v.elapsed = 0.0;
  v.playing = true;
  ++started_;
  return v.id;
}

HeadlessAudioBackend::Voice* HeadlessAudioBackend::Lookup(VoiceId voice) {
  size_t channel = static_cast<size_t>(voice & kChannelMask);
  // The whole id is compared, because a reused channel holds a voice with a newer serial.
  if (voice == kNoVoice || channel >= channels_.size() || channels_[channel].id != voice) return nullptr;
  return &channels_[channel];
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::Find(VoiceId voice) const {
  return const_cast<HeadlessAudioBackend*>(this)->Lookup(voice);
}

void HeadlessAudioBackend::StopVoice(VoiceId voice) {
  if (Voice* v = Lookup(voice)) v->playing = false;
}

void HeadlessAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
  if (Voice* v = Lookup(voice)) v->params.volume = volume;
}

void HeadlessAudioBackend::SetVoiceMuted(VoiceId voice, bool muted) {
  if (Voice* v = Lookup(voice)) v->params.muted = muted;
}

bool HeadlessAudioBackend::IsVoicePlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->playing;
}

void HeadlessAudioBackend::Advance(float realSeconds) {
  for (Voice& v : channels_) {
    if (!v.playing) continue;
    v.elapsed += realSeconds;
    // A clip of 2 s at pitch 2 ends after 1 s; a pitch of zero or less counts as 1.
    double length = v.clip->length / (v.params.pitch > 0.0f ? v.params.pitch : 1.0f);
    if (v.params.loop || v.elapsed + kEndTolerance < length) continue;
    v.playing = false;
  }
}

int HeadlessAudioBackend::PlayingCount() const {
  int count = 0;
  for (const Voice& v : channels_) count += v.playing ? 1 : 0;
  return count;
}

}  // namespace Engine
