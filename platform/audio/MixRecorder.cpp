/*
 * Sends each voice call to both the headless device and a mixer under the same voice id, so that
 * the first decides the timing and the second produces the sound. Advance then turns elapsed time
 * into samples appended to the recording.
 */
#include "platform/audio/MixRecorder.h"

#include <cmath>

namespace Engine {

VoiceId MixRecorder::StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  const VoiceId id = HeadlessAudioBackend::StartVoice(clip, params);
  mixer_.Start(id, std::move(clip), params);
  return id;
}

void MixRecorder::StopVoice(VoiceId voice) {
  HeadlessAudioBackend::StopVoice(voice);
  mixer_.Stop(voice);
}

void MixRecorder::SetVoiceVolume(VoiceId voice, float volume) {
  HeadlessAudioBackend::SetVoiceVolume(voice, volume);
  mixer_.SetVolume(voice, volume);
}

void MixRecorder::SetVoiceMuted(VoiceId voice, bool muted) {
  HeadlessAudioBackend::SetVoiceMuted(voice, muted);
  mixer_.SetMuted(voice, muted);
}

void MixRecorder::Advance(float realSeconds) {
  HeadlessAudioBackend::Advance(realSeconds);
  // Counted from the start, so the frames' rounding never adds up.
  seconds_ += realSeconds;
  // With frames of 0.016 s the totals are 705.6 and 1411.2, so the first frame adds 706 samples
  // and the second 705.
  const size_t due = static_cast<size_t>(std::llround(seconds_ * Mixer::kSampleRate));
  if (due <= samples_.size()) return;
  const size_t from = samples_.size();
  samples_.resize(due);
  mixer_.Render(samples_.data() + from, due - from);
}

}  // namespace Engine
