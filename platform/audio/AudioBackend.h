#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace Engine {

// One playing instance of a clip on a back end's channel. Ids are never reused.
using VoiceId = uint64_t;
inline constexpr VoiceId kNoVoice = 0;

struct VoiceParams {
  float volume = 1.0f;  // final volume 0..1, the listener's included
  bool loop = false;
  bool muted = false;
  float pitch = 1.0f;  // playback speed; back ends without it play at 1
};

// A sound device: the SDL mixer, or the headless one. Voices of an unknown or finished id
// are ignored by every call.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip on a free channel; when all are busy the back end grows its channel
  // count first. kNoVoice when it cannot play.
  virtual VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
  virtual void StopVoice(VoiceId voice) = 0;
  virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
  virtual void SetVoiceMuted(VoiceId voice, bool muted) = 0;
  virtual bool IsVoicePlaying(VoiceId voice) const = 0;
  virtual int ChannelCount() const = 0;
  // Whether voices need the clips' samples; a device that only keeps time needs their lengths.
  virtual bool NeedsSamples() const { return true; }
  // Gets a clip ready to start at once (a device converts it to its own format), so that the
  // frame that first plays it does not pay for that.
  virtual void Prepare(const std::shared_ptr<const AudioClip>& /*clip*/) {}
  // Converts a clip to the device's own format; safe on any thread, so clips rendered ahead of
  // time are converted on the worker and Prepare has nothing left to do on a frame. Empty: none.
  using Converter = std::function<void(AudioClip&)>;
  virtual Converter ClipConverter() const { return {}; }
  // Called once per frame with the real frame time (a device with its own clock ignores it).
  virtual void Advance(float /*realSeconds*/) {}
};

}  // namespace Engine
